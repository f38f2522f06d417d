// The progress bar's share for pending initialisations.
#pragma once

#include "app/LoadJob.h"

/// Counts down GameResLoader's CurInitCount from the value it had when the job started.
class PreInitJob final : public LoadJob {
public:
    using LoadJob::LoadJob;
    bool IsDone() override;
    float CompeltedQuata() override;
    void OnStart(std::shared_ptr<engine::AsyncOperation>) override;

    float mTotalCount = 1;
};
