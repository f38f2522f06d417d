// Fetching and decoding of the table file.
#include "data/DataManager.h"

#include "data/TableReader.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/WebRequest.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {
constexpr const char* kTableFile = "TableData.bin";

// Aborts the fetch if the routine is stopped before it finished, so nothing runs on unowned.
struct RequestRelease {
    std::shared_ptr<engine::WebRequest> request;
    ~RequestRelease() {
        if (request && !request->isDone()) request->Abort();
    }
};
}  // namespace

std::unique_ptr<TableData> DataManager::Stream2Config(std::span<const std::uint8_t> stream) {
    TableByteReader bytes(stream);
    bytes.SetPosition(0);
    TableReader reader(bytes);
    auto data = std::make_unique<TableData>();
    try {
        if (reader.CheckHeader(data->GetBuildID()) != TableHeaderResult::Ok) {
            engine::Log::Error("combine file crack!");
            return nullptr;
        }
        data->DecodeBody(reader);
    } catch (const TableReadError& e) {
        engine::Log::Error("TableData.bin: {} at byte {}", e.what(), bytes.Position());
        return nullptr;
    }
    std::string error;
    if (!data->BuildIndexes(&error)) {
        engine::Log::Error("TableData.bin: {}", error);
        return nullptr;
    }
    return data;
}

std::unique_ptr<TableData> DataManager::LoadDataByFile(const std::string& fileName) {
    const std::string path = engine::Paths::GeneratedDir() + "/" + fileName;
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            engine::Log::Error("DataManager LoadDataByFile: cannot open {}", path);
            return nullptr;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            engine::Log::Error("DataManager LoadDataByFile: cannot read {}", path);
            return nullptr;
        }
    }
    return Stream2Config(bytes);
}

void DataManager::InitData() { Store(LoadDataByFile(kTableFile)); }

void DataManager::ResetForTests() {
    Store(nullptr);
    downloadProgress = 0.0f;
}

void DataManager::Store(std::unique_ptr<TableData> data) {
    if (data) {
        csvData = std::move(*data);
        mLoaded = true;
    } else {
        csvData.Clear();
        mLoaded = false;
    }
}

engine::Routine DataManager::GetTableData() {
    const std::string uri = engine::WebRequest::FileUri(engine::Paths::GeneratedDir() + "/" + kTableFile);
    RequestRelease release{engine::WebRequest::Get(uri)};
    engine::WebRequest& request = *release.request;
    request.Send();
    while (!request.isDone()) {
        downloadProgress = request.progress() * downloadPercent;
        co_await engine::NextFrame();
    }
    downloadProgress = downloadPercent;
    if (request.isNetworkError() || request.isHttpError()) {
        engine::Log::Error("Datamanager GetTableData:{}", request.error());
        co_return;
    }
    Store(Stream2Config(request.data()));
    downloadProgress = 1.0f;
}
