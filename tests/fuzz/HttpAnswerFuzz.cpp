// libFuzzer target: bytes as the answers of a server: the header lines of a response and the body of
// the sign-up answer.
#include "platform/WebRequest.h"
#include "services/ContrastTest.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fmfuzz::QuietStart();
    const std::string text = fmfuzz::Text(data, size);
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl == std::string_view::npos ? rest.size() : nl + 1);
        std::string name, value;
        (void)engine::WebRequest::ParseHeaderLine(line, name, value);
        rest.remove_prefix(line.size());
    }
    const auto answer = ContrastTest::ParseSignupAnswer(text);
    if (answer.attribution.size() > ContrastTest::kMaxAttributionLength && answer.attribution != ContrastTest::UNKNOW) __builtin_trap();
    return 0;
}
