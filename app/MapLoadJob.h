// The progress bar's share for loading the next scene in the background.
#pragma once

#include "app/LoadJob.h"

/// Follows the scene load handed to OnStart. The engine's load progress stops at 0.9 while the scene
/// waits to replace the current one, so from 0.9 on the job counts as complete.
class MapLoadJob final : public LoadJob {
public:
    /// The engine's load progress while a built scene waits to replace the current one.
    static constexpr float kReadyProgress = 0.9f;
    using LoadJob::LoadJob;
    bool IsDone() override;
    float CompeltedQuata() override;
    void OnStart(std::shared_ptr<engine::AsyncOperation> asyncOp) override { mAsyncLoadOp = std::move(asyncOp); }

    std::shared_ptr<engine::AsyncOperation> mAsyncLoadOp;
};
