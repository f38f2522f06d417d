// Progress of the weighted job queue.
#include "app/LoadingConfig.h"

float LoadingConfig::Percent() const {
    if (!Jobs.empty()) return mfCompeltePercent + Jobs.front()->CompeltedQuata();
    return mfCompeltePercent > 0 ? 100.0f : mfCompeltePercent;
}

void LoadingConfig::OnUpdate(bool& removed) {
    removed = false;
    if (Jobs.empty()) return;
    if (!Jobs.front()->IsDone()) return;
    removed = true;
    // A finished job counts in full, whatever its last reported progress.
    mfCompeltePercent += Jobs.front()->MyQuata;
    Jobs.pop_front();
}

void LoadingConfig::Clear() {
    Jobs.clear();
    mfCompeltePercent = 0;
}
