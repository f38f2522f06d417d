// libFuzzer target: bytes as the body of an answer, received through WebRequest itself (from a file
// URL, with a small answer limit) and handed to the readers of the services' answers: the sign-up
// answer and the server time. An answer above the limit is refused whole, never kept in part.
#include "foundation/Utils.h"
#include "platform/WebRequest.h"
#include "services/ContrastTest.h"
#include "services/GMS.h"
#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fmfuzz::QuietStart();
    constexpr std::size_t kLimit = 4096;
    static const std::string path = (std::filesystem::temp_directory_path() / ("fm-fuzz-answer-" + std::to_string(::getpid()))).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto request = engine::WebRequest::Get(engine::WebRequest::FileUri(path));
    request->SetMaxResponseBytes(kLimit);
    request->Send();
    if (!request->WaitSync(10)) __builtin_trap();
    if (size > kLimit) {
        if (!request->isNetworkError() || !request->text().empty()) __builtin_trap();
        return 0;
    }
    if (request->isNetworkError() || request->text() != fmfuzz::Text(data, size)) __builtin_trap();
    const std::string& body = request->text();
    const auto answer = ContrastTest::ParseSignupAnswer(body);
    if (answer.attribution.size() > ContrastTest::kMaxAttributionLength && answer.attribution != ContrastTest::UNKNOW) __builtin_trap();
    std::chrono::system_clock::time_point t;
    if (tolvane::Utils::ParseIso8601(body, t))
        (void)GMS::PlausibleServerTime(std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count(), 1750000000);
    return 0;
}
