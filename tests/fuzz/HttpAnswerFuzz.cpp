// libFuzzer target: bytes as the answers of a server (the header lines of a response, the sign-up
// answer, the server time answer) and as the reporting service's resend queue kept in the preferences.
#include "platform/WebRequest.h"
#include "foundation/Utils.h"
#include "services/ContrastTest.h"
#include "services/GMS.h"
#include "tests/fuzz/FuzzSupport.h"

#include <chrono>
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
        GMSEvent evt;
        if (GMS::ParseResendLine(std::string(line.substr(0, line.find_last_not_of("\r\n") + 1)), evt)) {
            // What the queue reads back it writes again unchanged.
            GMSEvent again;
            if (!GMS::ParseResendLine(GMS::ResendLine(evt), again) || again.evt_data != evt.evt_data || again.addtime != evt.addtime)
                __builtin_trap();
        }
        rest.remove_prefix(line.size());
    }
    std::chrono::system_clock::time_point t;
    if (tolvane::Utils::ParseIso8601(text, t)) {
        const auto unix = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
        (void)GMS::PlausibleServerTime(unix, 1750000000);
    }
    const auto answer = ContrastTest::ParseSignupAnswer(text);
    if (answer.attribution.size() > ContrastTest::kMaxAttributionLength && answer.attribution != ContrastTest::UNKNOW) __builtin_trap();
    return 0;
}
