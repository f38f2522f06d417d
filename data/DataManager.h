// Owner of the design tables for the whole process: fetches and decodes the packaged table file.
#pragma once

#include "data/TableData.h"
#include "foundation/Singleton.h"
#include "platform/Routine.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class DataManager : public tolvane::Singleton<DataManager> {
public:
    /// The decoded tables; empty until a load succeeded (see IsLoaded).
    TableData csvData;
    /// 0 → up to downloadPercent while the file is fetched → downloadPercent → 1 once decoded.
    float downloadProgress = 0.0f;
    /// The share of downloadProgress given to fetching the file.
    float downloadPercent = 0.9f;

    /// True once csvData holds a decoded file; false before and after a damaged one.
    bool IsLoaded() const { return mLoaded; }

    /// The splash screen's loading routine: fetches "TableData.bin" from the generated data folder
    /// asynchronously, one step per frame, then decodes it into csvData. Host it with StartRoutine.
    engine::Routine GetTableData();

    /// Decodes a whole table file; nullptr (with an error line) when its header, checksum or body
    /// is damaged or an ID is used twice in one table.
    static std::unique_ptr<TableData> Stream2Config(std::span<const std::uint8_t> stream);
    /// Reads and decodes a file of the generated data folder.
    static std::unique_ptr<TableData> LoadDataByFile(const std::string& fileName);
    /// The synchronous load: csvData from "TableData.bin".
    void InitData();
    /// Tests: back to the state before any load (no tables, progress 0).
    void ResetForTests();

private:
    friend class tolvane::Singleton<DataManager>;
    DataManager() = default;
    void Store(std::unique_ptr<TableData> data);

    bool mLoaded = false;
};
