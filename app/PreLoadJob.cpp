// Pending resource requests as a share of the loading bar.
#include "app/PreLoadJob.h"

#include "app/GameResLoader.h"

#include <algorithm>

bool PreLoadJob::IsDone() { return GameResLoader::Instance().CurReqCount == 0; }

float PreLoadJob::CompeltedQuata() {
    return MyQuata * (mTotalCount - static_cast<float>(GameResLoader::Instance().CurReqCount)) / mTotalCount;
}

void PreLoadJob::OnStart(std::shared_ptr<engine::AsyncOperation>) {
    mTotalCount = static_cast<float>(std::max(1, GameResLoader::Instance().CurReqCount));
}
