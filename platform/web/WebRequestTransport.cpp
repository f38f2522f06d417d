// Requests in a browser page: http and https through the browser's fetch, file URLs read from the page's
// own file system. Answers arrive between frames; each request completes in the frame's Timers phase, as
// on the desktop.
#include "platform/WebRequest.h"

#include "platform/FileBytes.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace engine {

namespace {
// Codes of Complete(): the fetch's outcome.
enum Outcome : int { kOk = 0, kFailed = 1, kAborted = 2 };

std::string DecodeFilePath(const std::string& url) {
    std::string path;
    const std::string rest = url.substr(std::strlen("file://"));
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            path += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}
}  // namespace

// The requests in flight, kept alive until they complete, and those whose answer came since the last frame.
class WebRequestPump {
public:
    void Add(std::shared_ptr<WebRequest> r) {
        WebRequest::PollEveryFrame();
        mActive.push_back({std::move(r), -1});
    }

    void Remove(WebRequest& r) {
        std::erase_if(mActive, [&r](const Entry& e) { return e.request.get() == &r; });
    }

    void Finish(WebRequest* r, int outcome) {
        for (auto& e : mActive)
            if (e.request.get() == r && e.outcome < 0) e.outcome = outcome;
    }

    void Poll() {
        // Completing may start new requests: take the finished ones out first.
        std::vector<Entry> done;
        for (auto it = mActive.begin(); it != mActive.end();) {
            if (it->outcome >= 0) {
                done.push_back(std::move(*it));
                it = mActive.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& e : done) e.request->Complete(e.outcome);
    }

    std::size_t Count() const { return mActive.size(); }

private:
    struct Entry {
        std::shared_ptr<WebRequest> request;
        int outcome;  // -1 while running
    };
    std::vector<Entry> mActive;
};

namespace {
// The page's one pump: requests are sent only once the game runs, long after it is made.
WebRequestPump gPump;
}  // namespace

WebRequest::WebRequest(Method method, std::string url) : mMethod(method), mUrl(std::move(url)) {}

WebRequest::~WebRequest() {
    if (mEasy) emscripten_fetch_close(static_cast<emscripten_fetch_t*>(mEasy));
}

void WebRequest::Send() {
    if (mSent) return;
    mSent = true;
    WebRequestPump& pump = gPump;
    pump.Add(shared_from_this());
    if (mUrl.rfind("file://", 0) == 0) {
        // The page's files are in memory: read now, completed in the next Timers phase.
        std::string why;
        if (auto bytes = FileBytes::Read(DecodeFilePath(mUrl), mMaxResponseBytes, &why)) {
            mResponse.assign(bytes->begin(), bytes->end());
            mDlTotal = mDlNow = static_cast<std::int64_t>(mResponse.size());
            pump.Finish(this, kOk);
        } else {
            std::snprintf(mErrorBuffer, sizeof mErrorBuffer, "%s", why.c_str());
            pump.Finish(this, kFailed);
        }
        return;
    }
    if (mUrl.rfind("http://", 0) != 0 && mUrl.rfind("https://", 0) != 0) {
        std::snprintf(mErrorBuffer, sizeof mErrorBuffer, "unsupported URL scheme");
        pump.Finish(this, kFailed);
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, mMethod == Method::Get ? "GET" : mMethod == Method::Post ? "POST" : "PUT");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = this;
    attr.timeoutMSecs = mTimeout > 0 ? static_cast<unsigned long>(mTimeout * 1000) : 0;
    if (mMethod != Method::Get) {
        attr.requestData = mBody.data();
        attr.requestDataSize = mBody.size();
    }
    // Name, value, ..., null; the strings live in mHeaders until the request is gone.
    static thread_local std::vector<const char*> headers;
    headers.clear();
    for (const auto& [name, value] : mHeaders) {
        headers.push_back(name.c_str());
        headers.push_back(value.c_str());
    }
    headers.push_back(nullptr);
    attr.requestHeaders = headers.data();
    attr.onsuccess = [](emscripten_fetch_t* f) {
        auto* r = static_cast<WebRequest*>(f->userData);
        r->mResponseCode = f->status;
        if (f->numBytes > r->mMaxResponseBytes) {
            r->mTooLarge = true;
        } else {
            r->mResponse.assign(f->data, static_cast<std::size_t>(f->numBytes));
        }
        if (std::size_t len = emscripten_fetch_get_response_headers_length(f)) {
            std::string text(len + 1, '\0');
            emscripten_fetch_get_response_headers(f, text.data(), text.size());
            std::size_t at = 0;
            while (at < len && r->mResponseHeaders.size() < kMaxResponseHeaders) {
                std::size_t end = text.find('\n', at);
                if (end == std::string::npos) end = len;
                std::string name, value;
                if (ParseHeaderLine(std::string_view(text).substr(at, end - at), name, value))
                    r->mResponseHeaders.emplace_back(std::move(name), std::move(value));
                at = end + 1;
            }
        }
        gPump.Finish(r, kOk);
    };
    attr.onerror = [](emscripten_fetch_t* f) {
        auto* r = static_cast<WebRequest*>(f->userData);
        r->mResponseCode = f->status;
        // A status means an answer came (an HTTP error); none means the request never got one (refused,
        // timed out, or not allowed by the page's origin rules).
        if (f->status == 0) std::snprintf(r->mErrorBuffer, sizeof r->mErrorBuffer, "no answer from %s", r->mUrl.c_str());
        gPump.Finish(r, f->status == 0 ? kFailed : kOk);
    };
    attr.onprogress = [](emscripten_fetch_t* f) {
        auto* r = static_cast<WebRequest*>(f->userData);
        r->mDlTotal = static_cast<std::int64_t>(f->totalBytes);
        r->mDlNow = static_cast<std::int64_t>(f->dataOffset + f->numBytes);
        if (r->mDlTotal > 0 && static_cast<std::uint64_t>(r->mDlTotal) > r->mMaxResponseBytes) r->mTooLarge = true;
    };
    mEasy = emscripten_fetch(&attr, mUrl.c_str());
}

void WebRequest::Abort() {
    if (mDone) return;
    if (mEasy) {
        emscripten_fetch_close(static_cast<emscripten_fetch_t*>(mEasy));
        mEasy = nullptr;
    }
    gPump.Remove(*this);
    std::snprintf(mErrorBuffer, sizeof mErrorBuffer, "aborted");
    Complete(kAborted);
}

void WebRequest::Complete(int outcome) {
    mDone = true;
    if (mTooLarge) mResponse.clear();
    Deliver(outcome != kOk, mErrorBuffer[0] ? mErrorBuffer : "the request failed");
}

bool WebRequest::WaitSync(double timeoutSeconds) {
    // A page cannot wait on the network: only what has already arrived (file URLs) completes here.
    (void)timeoutSeconds;
    if (!mSent) Send();
    gPump.Poll();
    return mDone;
}

void WebRequest::PollAll() { gPump.Poll(); }

std::size_t WebRequest::ActiveCount() { return gPump.Count(); }

}  // namespace engine
