// The parts of a request that do not depend on how it travels: the set-up, the URL of a file, the headers of
// the answer. The transfer itself is in WebRequestTransport.cpp (libcurl; in a browser page, fetch).
#include "platform/WebRequest.h"

#include "platform/Engine.h"

#include <algorithm>
#include <cctype>

namespace engine {

// Builds requests, encodes file paths as URLs and turns the outcome of a transfer into error
// fields and a completion call. Get, Post and Put return shared requests that are set up but not
// started here. Deliver settles the error fields before it runs the completion handler, so the
// handler can read them. PollEveryFrame registers PollAll as a frame hook and keeps the returned
// id, so that later calls do not add another.
void WebRequest::PollEveryFrame() {
    static int hook = 0;
    if (hook == 0) hook = Engine::AddFrameHook(FramePhase::Timers, [] { PollAll(); });
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) { return std::make_shared<WebRequest>(Method::Get, std::move(url)); }

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto r = std::make_shared<WebRequest>(Method::Post, std::move(url));
    r->SetBody(std::move(body));
    r->SetRequestHeader("Content-Type", std::move(contentType));
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Put(std::string url, std::string body, std::string contentType) {
    auto r = std::make_shared<WebRequest>(Method::Put, std::move(url));
    r->SetBody(std::move(body));
    r->SetRequestHeader("Content-Type", std::move(contentType));
    return r;
}

std::string WebRequest::FileUri(const std::string& absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : absolutePath) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    for (auto& h : mHeaders)
        if (h.first == name) {
            h.second = std::move(value);
            return;
        }
    mHeaders.emplace_back(std::move(name), std::move(value));
}

// The size limit is tested first, so its message takes the place of `why`. A status of 400 or more
// sets mError but not mNetworkError, since the server did answer.
void WebRequest::Deliver(bool transferFailed, const std::string& why) {
    // A file has no HTTP status; with 0 here the test for 400 and above cannot apply to it.
    if (mUrl.rfind("file:", 0) == 0) mResponseCode = 0;
    if (mTooLarge) {
        mNetworkError = true;
        mError = "the answer is larger than " + std::to_string(mMaxResponseBytes) + " bytes";
    } else if (transferFailed) {
        mNetworkError = true;
        mError = why;
    } else if (mResponseCode >= 400) {
        mError = "HTTP/" + std::to_string(mResponseCode);
    }
    if (mOnComplete) {
        auto fn = std::move(mOnComplete);
        fn(*this);
    }
}

float WebRequest::downloadProgress() const {
    if (mDone) return 1.0f;
    // Without a known total, progress stays at 0 until the request is done.
    if (mDlTotal <= 0) return 0.0f;
    return std::clamp(static_cast<float>(static_cast<double>(mDlNow) / static_cast<double>(mDlTotal)), 0.0f, 1.0f);
}

// Returns the first match, ignoring case; an absent header and an empty one both give an empty
// text.
std::string WebRequest::GetResponseHeader(const std::string& name) const {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string want = lower(name);
    for (const auto& [k, v] : mResponseHeaders)
        if (lower(k) == want) return v;
    return {};
}

bool WebRequest::ParseHeaderLine(std::string_view line, std::string& name, std::string& value) {
    // The first colon splits, so "Host: a:80" gives "Host" and "a:80"; a status line without a
    // colon gives false.
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    auto trim = [](std::string_view s) {
        const auto b = s.find_first_not_of(" \t\r\n");
        const auto e = s.find_last_not_of(" \t\r\n");
        return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
    };
    name = trim(line.substr(0, colon));
    value = trim(line.substr(colon + 1));
    return true;
}

}  // namespace engine
