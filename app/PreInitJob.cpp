// Pending initialisations as a share of the loading bar.
#include "app/PreInitJob.h"

#include "app/GameResLoader.h"

#include <algorithm>

// Turns the loader's falling CurInitCount into bar progress: 4 pending at OnStart and 1 left gives
// MyQuata * 3 / 4.
bool PreInitJob::IsDone() { return GameResLoader::Instance().CurInitCount == 0; }

float PreInitJob::CompeltedQuata() {
    return MyQuata * (mTotalCount - static_cast<float>(GameResLoader::Instance().CurInitCount)) / mTotalCount;
}

void PreInitJob::OnStart(std::shared_ptr<engine::AsyncOperation>) {
    // At least 1, so CompeltedQuata never divides by zero.
    mTotalCount = static_cast<float>(std::max(1, GameResLoader::Instance().CurInitCount));
}
