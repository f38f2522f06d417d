// The progress bar's share for fetching and decoding the table file.
#pragma once

#include "app/LoadJob.h"

/// Follows DataManager's downloadProgress: done exactly when it reaches 1 (the file was decoded).
class TableLoadJob final : public LoadJob {
public:
    using LoadJob::LoadJob;
    bool IsDone() override;
    float CompeltedQuata() override;
    /// The fetch itself is started by the screen (DataManager::GetTableData).
    void OnStart(std::shared_ptr<engine::AsyncOperation>) override {}
};
