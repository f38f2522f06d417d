// The progress bar's share for pending resource requests.
#pragma once

#include "app/LoadJob.h"

/// Counts down GameResLoader's CurReqCount from the value it had when the job started.
class PreLoadJob final : public LoadJob {
public:
    using LoadJob::LoadJob;
    bool IsDone() override;
    float CompeltedQuata() override;
    void OnStart(std::shared_ptr<engine::AsyncOperation>) override;

    float mTotalCount = 1;
};
