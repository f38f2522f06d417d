// One step of a loading screen's progress bar, with its share of the bar.
#pragma once

#include "platform/Routine.h"

#include <memory>

/// A job's share of the bar is `MyQuata` percentage points; `CompeltedQuata` says how much of it is
/// done. A job is started by the screen when it reaches the head of the queue (`OnStart`, with the
/// handle of the screen's scene load or nothing) and removed by `LoadingConfig::OnUpdate` once done.
class LoadJob {
public:
    explicit LoadJob(float quata) : MyQuata(quata) {}
    virtual ~LoadJob() = default;

    virtual bool IsDone() = 0;
    /// 0 to MyQuata.
    virtual float CompeltedQuata() = 0;
    virtual void OnStart(std::shared_ptr<engine::AsyncOperation> asyncOp) = 0;

    float MyQuata;
};
