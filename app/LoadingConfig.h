// The weighted job queue behind a loading screen's progress bar.
#pragma once

#include "app/LoadJob.h"

#include <deque>
#include <memory>

/// Jobs run one at a time from the head of the queue; the bar shows the finished jobs' shares plus the
/// running job's progress. The owning screen starts the head job; OnUpdate removes it once done.
class LoadingConfig {
public:
    std::deque<std::unique_ptr<LoadJob>> Jobs;
    /// Sum of the finished jobs' MyQuata.
    float mfCompeltePercent = 0;

    /// 0 to 100: the finished shares plus the head job's progress; with no jobs left, 100 once
    /// anything finished, else 0.
    float Percent() const;
    /// Removes the head job when it is done (at most one per call); `removed` tells whether it did.
    void OnUpdate(bool& removed);
    /// Forgets every job and the finished shares.
    void Clear();
    void OnStart() { Clear(); }
    void Enqueue(std::unique_ptr<LoadJob> job) { Jobs.push_back(std::move(job)); }
    LoadJob* Head() const { return Jobs.empty() ? nullptr : Jobs.front().get(); }
};
