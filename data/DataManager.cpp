// Fetching and decoding of the table file.
#include "data/DataManager.h"

#include "data/TableDigest.h"
#include "data/TableReader.h"
#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/WebRequest.h"

#include <fmt/format.h>

#include <filesystem>
#include <future>
#include <system_error>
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
    std::string_view checksum;
    try {
        if (reader.ReadHeader(data->GetBuildID(), checksum) != TableHeaderResult::Ok) {
            engine::Log::Error("combine file crack!");
            return nullptr;
        }
    } catch (const TableReadError& e) {
        engine::Log::Error("TableData.bin: {} at byte {}", e.what(), bytes.Position());
        return nullptr;
    }
    // The decoded tables are dropped unless the checksum matches, so no row of a damaged file is
    // ever used. A large file is hashed on a second thread while the rows decode; a small one (the
    // shipped file is) here, since starting and joining a thread costs more than half its hash.
    const auto body = stream.subspan(static_cast<std::size_t>(bytes.Position()));
    constexpr std::size_t kHashBesideFrom = 1u << 20;
    std::future<std::string> digest;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser page without shared memory has no second thread: a task started for one would never run.
    constexpr bool kSecondThread = false;
#else
    constexpr bool kSecondThread = true;
#endif
    bool hashed = false;
    if (kSecondThread && body.size() >= kHashBesideFrom) {
        try {
            digest = std::async(std::launch::async, [body] { return TableDigest::Md5Hex(body); });
            hashed = true;
        } catch (const std::system_error&) {  // no thread to be had: hash here
        }
    }
    if (!hashed) {
        std::promise<std::string> here;
        here.set_value(TableDigest::Md5Hex(body));
        digest = here.get_future();
    }
    std::string decodeError;
    try {
        data->DecodeBody(reader);
    } catch (const TableReadError& e) {
        decodeError = fmt::format("{} at byte {}", e.what(), bytes.Position());
    }
    if (digest.get() != checksum) {
        engine::Log::Error("combine file crack!");
        return nullptr;
    }
    if (!decodeError.empty()) {
        engine::Log::Error("TableData.bin: {}", decodeError);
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
    std::string why;
    const auto bytes = engine::FileBytes::Read(path, engine::FileBytes::kContentLimit, &why);
    if (!bytes) {
        engine::Log::Error("DataManager LoadDataByFile: cannot read {} ({})", path, why);
        return nullptr;
    }
    return Stream2Config(*bytes);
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
    const std::string path = engine::Paths::GeneratedDir() + "/" + kTableFile;
    // The fetch reads exactly the file: a folder in its place (which the file fetch would list as an
    // empty answer) or a file above the limit is an error of the fetch.
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    const bool isFile = std::filesystem::is_regular_file(path, ec);
    const auto size = isFile ? std::filesystem::file_size(path, ec) : 0;
    if (exists && (!isFile || ec || size > engine::FileBytes::kContentLimit)) {
        downloadProgress = downloadPercent;
        engine::Log::Error("Datamanager GetTableData:{} is {}", path, !isFile ? "not a file" : "too large");
        co_return;
    }
    RequestRelease release{engine::WebRequest::Get(engine::WebRequest::FileUri(path))};
    engine::WebRequest& request = *release.request;
    if (isFile) request.SetMaxResponseBytes(static_cast<std::size_t>(size));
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
