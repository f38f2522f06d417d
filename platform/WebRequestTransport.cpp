// Requests on one curl multi handle, stepped without blocking once per frame in the Timers phase.
#include "platform/WebRequest.h"

#include "platform/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_map>

namespace engine {

// The process-wide multi handle and the requests it runs. Each running request is kept alive here
// until it completes, so a caller may drop its pointer without cutting the transfer.
class WebRequestPump {
public:
    static WebRequestPump& Get() {
        static WebRequestPump pump;
        return pump;
    }

    // The map holds a shared pointer until the transfer ends, so the WebRequest that curl's
    // callbacks receive as a raw pointer outlives the transfer. The easy handle is read first
    // because r is moved from in the last step.
    void Add(std::shared_ptr<WebRequest> r) {
        WebRequest::PollEveryFrame();
        CURL* easy = static_cast<CURL*>(r->mEasy);
        curl_multi_add_handle(mMulti, easy);
        mActive.emplace(easy, std::move(r));
    }

    // Does nothing for a request that is no longer in the map, so a handle is detached from curl
    // at most once.
    void Remove(WebRequest& r) {
        CURL* easy = static_cast<CURL*>(r.mEasy);
        if (mActive.erase(easy)) curl_multi_remove_handle(mMulti, easy);
    }

    void Poll() {
        if (mActive.empty()) return;
        int running = 0;
        curl_multi_perform(mMulti, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(mMulti, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = mActive.find(msg->easy_handle);
            if (it == mActive.end()) continue;
            // The reference moves out of the map and keeps the request alive through Complete,
            // even when nobody else holds it. With its entry already gone, the request no longer
            // counts as active while its callback runs, and that callback may send new requests.
            std::shared_ptr<WebRequest> r = std::move(it->second);
            mActive.erase(it);
            curl_multi_remove_handle(mMulti, msg->easy_handle);
            r->Complete(msg->data.result);
        }
    }

    // Sleeps until a socket has activity or ms milliseconds pass. It moves no data itself; the
    // next Poll does that.
    void Wait(int ms) { curl_multi_poll(mMulti, nullptr, 0, ms, nullptr); }
    std::size_t Count() const { return mActive.size(); }

private:
    WebRequestPump() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        mMulti = curl_multi_init();
    }
    // Handles are detached before the map is cleared, because dropping the last reference runs
    // ~WebRequest, which frees the easy handle. The multi handle goes last. Requests still running
    // here get no completion call.
    ~WebRequestPump() {
        for (auto& [easy, r] : mActive) curl_multi_remove_handle(mMulti, easy);
        mActive.clear();
        curl_multi_cleanup(mMulti);
    }

    CURLM* mMulti = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<WebRequest>> mActive;
};

WebRequest::WebRequest(Method method, std::string url) : mMethod(method), mUrl(std::move(url)) {}

// The easy handle points at the header list without owning it, so the handle is freed before the
// list.
WebRequest::~WebRequest() {
    if (mEasy) curl_easy_cleanup(static_cast<CURL*>(mEasy));
    if (mHeaderList) curl_slist_free_all(static_cast<curl_slist*>(mHeaderList));
}

void WebRequest::Send() {
    if (mSent) return;
    mSent = true;
    WebRequestPump& pump = WebRequestPump::Get();  // initialises curl once
    CURL* easy = curl_easy_init();
    if (!easy) {
        // mEasy is still null here, so Complete skips the status query and takes its text from
        // curl_easy_strerror. The completion is delivered before Send returns.
        Complete(CURLE_FAILED_INIT);
        return;
    }
    mEasy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, mUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, mErrorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only the schemes the game uses; a server's redirect may never lead to a local file.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 15000L);
    // Curl wants whole milliseconds: 2.5 s becomes 2500. With 0 the option stays unset, which
    // leaves the transfer without an overall limit.
    if (mTimeout > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(mTimeout * 1000));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mMaxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequest::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (mMethod != Method::Get) {
        // Curl keeps only this pointer and does not copy the body, so mBody must stay unchanged
        // until the transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, mBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(mBody.size()));
        // POSTFIELDS has already made this a request with a body; only the verb is replaced.
        if (mMethod == Method::Put) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : mHeaders) list = curl_slist_append(list, (name + ": " + value).c_str());
    if (mMethod != Method::Get) list = curl_slist_append(list, "Expect:");  // no 100-continue round trip
    mHeaderList = list;
    if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    // shared_from_this needs the request to be owned by a shared_ptr already; one built on the
    // stack would throw here.
    pump.Add(shared_from_this());
}

void WebRequest::Abort() {
    if (mDone) return;
    if (mEasy) WebRequestPump::Get().Remove(*this);
    std::snprintf(mErrorBuffer, sizeof mErrorBuffer, "aborted");
    Complete(CURLE_ABORTED_BY_CALLBACK);
}

// Common end of finished, failed and aborted transfers. The error text is the message in
// mErrorBuffer if there is one (curl's own, or "aborted" from Abort), otherwise curl's general
// text for the code.
void WebRequest::Complete(int curlCode) {
    mDone = true;
    if (mEasy) curl_easy_getinfo(static_cast<CURL*>(mEasy), CURLINFO_RESPONSE_CODE, &mResponseCode);
    // Curl reports this code when it refuses an announced length itself. OnWrite and OnProgress
    // set the flag on their own, since their refusals end with other codes.
    if (curlCode == CURLE_FILESIZE_EXCEEDED) mTooLarge = true;
    Deliver(curlCode != CURLE_OK, mErrorBuffer[0] ? mErrorBuffer : curl_easy_strerror(static_cast<CURLcode>(curlCode)));
}

// Sends the request first if needed. Each Poll steps all running requests, so callbacks of others
// may run in here too. A timeout of 0 still gives one Poll; on a time-out the request keeps
// running.
bool WebRequest::WaitSync(double timeoutSeconds) {
    if (!mSent) Send();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    WebRequestPump& pump = WebRequestPump::Get();
    while (!mDone) {
        pump.Poll();
        if (mDone) break;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pump.Wait(10);
    }
    return true;
}

void WebRequest::PollAll() { WebRequestPump::Get().Poll(); }

std::size_t WebRequest::ActiveCount() { return WebRequestPump::Get().Count(); }

std::size_t WebRequest::OnWrite(char* data, std::size_t size, std::size_t n, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const std::size_t bytes = size * n;
    // Compares with the room left, which cannot wrap because the stored size never passes the
    // limit. With a limit of 65536 and 65000 bytes stored, 536 fit, so a chunk of 600 is refused
    // whole.
    if (bytes > r->mMaxResponseBytes - r->mResponse.size()) {
        r->mTooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    // The announced length is only a hint from the other side: never reserve past the limit.
    if (r->mResponse.empty() && r->mDlTotal > 0)
        r->mResponse.reserve(std::min(static_cast<std::size_t>(r->mDlTotal), r->mMaxResponseBytes));
    r->mResponse.append(data, bytes);
    return bytes;
}

std::size_t WebRequest::OnHeader(char* data, std::size_t size, std::size_t n, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const std::string_view line(data, size * n);
    if (line.rfind("HTTP/", 0) == 0) r->mResponseHeaders.clear();  // a new response (after a redirect)
    std::string name, value;
    if (r->mResponseHeaders.size() < kMaxResponseHeaders && ParseHeaderLine(line, name, value))
        r->mResponseHeaders.emplace_back(std::move(name), std::move(value));
    // The full size is returned even for a header that was dropped, as a smaller count would make
    // curl end the transfer.
    return size * n;
}

int WebRequest::OnProgress(void* self, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t, std::int64_t) {
    auto* r = static_cast<WebRequest*>(self);
    r->mDlTotal = dlTotal;
    r->mDlNow = dlNow;
    // Curl passes 0 while the length is unknown; such an answer is bounded by OnWrite alone.
    if (dlTotal > 0 && static_cast<std::uint64_t>(dlTotal) > r->mMaxResponseBytes) {
        r->mTooLarge = true;
        return 1;  // announced too long: ends the transfer before the body is read
    }
    return 0;
}

}  // namespace engine
