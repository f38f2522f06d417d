// Contrast test groups and the sign-up request.
#include "services/ContrastTest.h"

#include "services/HttpClient.h"

#include "data/SaveManager.h"
#include "foundation/GameCoroutine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/WebRequest.h"
#include "platform/sdk/Device.h"
#include "services/GMS.h"
#include "services/HttpClient.h"

#include <algorithm>
#include <cctype>

namespace {

// Works on the half-open range from b to e. Text of nothing but white space ends with b == e and
// gives an empty string. The casts matter because isspace is undefined for negative char values.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    // Sizes are compared first because this form of std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// The version is part of the key, so after an update to another version the group stored by the
// old one is no longer found.
std::string ContrastTest::CONTRAST_TEST_KEY() { return engine::sdk::Device::AppVersion() + "_contrast_test"; }

int ContrastTest::RandomGroupId() {
    // Drawn once per install, on its first launch: from the seeded stream it would shift every later
    // draw, and a seed would play a different battle on a first launch than on all the others.
    int r = engine::Random::Unseeded(0, 100);
    for (const auto& g : mTestGroupItems) {
        r -= g.percent;
        if (r <= 0) return g.id;
    }
    return mTestGroupItems.back().id;
}

bool ContrastTest::ValidateGroupId(int groupId) {
    return std::any_of(mTestGroupItems.begin(), mTestGroupItems.end(), [groupId](const ContrastTestItem& g) { return g.id == groupId; });
}

bool ContrastTest::Has(int meta) { return std::find(mMetas.begin(), mMetas.end(), meta) != mMetas.end(); }

ContrastTest::ContrastTest(int testGroupId) {
    mTestGroupId = testGroupId;
    auto it = std::find_if(mTestGroupItems.begin(), mTestGroupItems.end(), [testGroupId](const ContrastTestItem& g) { return g.id == testGroupId; });
    // An unknown id is still kept in mTestGroupId, but the switches stay as they were and no
    // sign-up is sent.
    if (it == mTestGroupItems.end()) {
        engine::Log::Error("Unknow constrast test group id:{}", testGroupId);
        return;
    }
    // Has() searches mMetas, so the list must be filled before the two flags are derived from it.
    mMetas = it->metas;
    OverwriteTableData = Has(OVERWRITE_TABLEDATA);
    PlayAD = Has(PLAY_AD);

    SaveManager& save = SaveManager::Instance();
    // The save is initialised before sendSignUp is read from it.
    save.Init();
    if (save.globalConfig.sendSignUp) return;
    // Without a server nothing can go out: the sign-up waits for a launch that has one.
    if (engine::Settings::Get("server_url").empty()) {
        engine::Log::Warning("sign-up not sent: no reporting server configured (setting server_url); a later launch with one sends it");
        return;
    }
    // Marked before anything is sent, so the sign-up is tried once per install whatever happens next.
    save.globalConfig.sendSignUp = true;
    save.SaveGloableCfg();
    // The answer may come after this object is gone; the callback calls a static method and
    // captures nothing of it.
    engine::sdk::Device::RequestAdvertisingIdentifierAsync([](const std::string& adid, bool, const std::string&) { SignupWithAttr(adid); });
}

std::string ContrastTest::SignupUrl(const std::string& adid) {
    const std::string base = engine::Settings::Get("server_url");
    if (base.empty()) return {};
    return base + "/signup.php?adid=" + HttpClient::EscapeURL(adid) + "&andmd5=&taid=1&gameid=" + std::to_string(GMS::GAME_ID);
}

ContrastTest::SignupAnswer ContrastTest::ParseSignupAnswer(const std::string& body) {
    const std::string text = Trim(body);
    const size_t bar = text.find('|');
    SignupAnswer answer;
    // Without a bar, find gives npos and substr takes the whole text, so a bare "ok" is accepted
    // too and keeps the default source.
    answer.accepted = EqualsIgnoreCase(text.substr(0, bar), "OK");
    if (answer.accepted && bar != std::string::npos && bar + 1 < text.size()) {
        // "OK|source|more": the source is the second part only.
        const size_t next = text.find('|', bar + 1);
        // For "OK|abc|x" bar is 2 and next is 6, so the length is 6 - 2 - 1 = 3 and the source is
        // "abc". Without a second bar the rest of the text is taken.
        std::string source = text.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
        // A source name is a short word; anything else is not stored (nor put in the log whole).
        const bool plain = source.size() <= kMaxAttributionLength &&
                           std::all_of(source.begin(), source.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7F; });
        if (plain) answer.attribution = std::move(source);
        else answer.oddSource = true;
    }
    return answer;
}

void ContrastTest::OnSignupAnswer(const std::string& adid, const std::string& body) {
    const SignupAnswer answer = ParseSignupAnswer(body);
    if (answer.accepted) {
        if (answer.oddSource) engine::Log::Warning("sign-up accepted, but the source it names is not a plain name of up to {} characters", kMaxAttributionLength);
        engine::Log::Info("sign-up accepted, attribution {}", answer.attribution);
    } else {
        const std::string text = Trim(body);
        // The body comes from the network and can be a whole error page, so the log gets at most
        // its first 100 characters.
        const std::string shown = text.size() > 100 ? text.substr(0, 100) + "..." : text;
        engine::Log::Warning("sign-up refused (\"{}\"); trying again in {} s", shown, kSignupRetrySeconds);
        // Each refusal schedules one more attempt, so the sign-up repeats until it is accepted, a
        // request fails or no server is configured.
        tolvane::GameCoroutine::DelayedCall([adid] { SignupWithAttr(adid); }, kSignupRetrySeconds);
    }
    // Written for refusals as well, with the default source. GMS::StartGameAnalytics waits for
    // this key to exist, so any answer satisfies that part of its wait; a later accepted answer
    // overwrites the value.
    engine::Prefs::SetString(GMS::ATTR_KEY, answer.attribution);
    engine::Prefs::Save();
}

void ContrastTest::SignupWithAttr(const std::string& adid) {
    const std::string url = SignupUrl(adid);
    if (url.empty()) {
        engine::Log::Warning("sign-up not sent: no reporting server configured (setting server_url)");
        return;
    }
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(30);
    request->SetOnComplete([adid](engine::WebRequest& r) {
        // No answer on a failed request: nothing is stored and the sign-up is not tried again.
        if (r.isNetworkError() || r.isHttpError()) {
            // An HTTP error can come without a message text; the status code is logged then, as in
            // "HTTP 503".
            engine::Log::Error("HttpClient Error: {}", r.error().empty() ? "HTTP " + std::to_string(r.responseCode()) : r.error());
            return;
        }
        OnSignupAnswer(adid, r.text());
    });
    request->Send();
}

// Restores the flags and the list to their initial values; the save and the preferences keep what
// they hold.
void ContrastTest::ResetForTests() {
    mTestGroupId = -1;
    mMetas.clear();
    OverwriteTableData = false;
    PlayAD = false;
}
