// The engine's HTTP client: asynchronous GET, POST and PUT requests (http, https and file URLs) on
// libcurl's multi interface (in a browser page: fetch, and the page's own files), advanced once per frame
// and completed on the main thread.
#pragma once

#include "platform/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
public:
    enum class Method { Get, Post, Put };

    static std::shared_ptr<WebRequest> Get(std::string url);
    /// A request with a body; `contentType` becomes the Content-Type header.
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType = "application/json");
    static std::shared_ptr<WebRequest> Put(std::string url, std::string body, std::string contentType = "application/json");
    /// An absolute file:// URI for a local file, with unsafe characters percent-encoded.
    static std::string FileUri(const std::string& absolutePath);

    WebRequest(Method method, std::string url);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Set-up, before Send.
    void SetRequestHeader(std::string name, std::string value);
    void SetBody(std::string body) { mBody = std::move(body); }
    /// Whole-transfer limit in seconds (0: none; connecting is limited to 15 s in any case).
    void SetTimeout(double seconds) { mTimeout = seconds; }
    /// Largest answer body accepted; a longer one (announced or received) ends the transfer as a
    /// network error, and nothing past the limit is kept. The default suits the short texts of
    /// service answers; a download of known size sets its own.
    void SetMaxResponseBytes(std::size_t bytes) { mMaxResponseBytes = bytes; }
    static constexpr std::size_t kDefaultMaxResponseBytes = 64 * 1024;
    /// Response headers kept per answer; later ones are dropped.
    static constexpr std::size_t kMaxResponseHeaders = 100;
    /// Called on the main thread when the request completes (also on failure or abort).
    void SetOnComplete(std::function<void(WebRequest&)> fn) { mOnComplete = std::move(fn); }

    /// Starts the transfer; it advances in the frame's timer step. A second call is ignored.
    void Send();
    /// Ends the transfer now; it completes as a network error "aborted".
    void Abort();

    // AsyncOperation: progress is the download progress.
    float progress() const override { return downloadProgress(); }
    bool isDone() const override { return mDone; }

    /// 0..1 of the response body; 1 once done.
    float downloadProgress() const;
    /// The HTTP status (0 for file URLs or when no response came).
    long responseCode() const { return mResponseCode; }
    /// The transfer failed: no connection, a missing file, a time-out, an abort.
    bool isNetworkError() const { return mNetworkError; }
    /// A response came, with status 400 or above.
    bool isHttpError() const { return mResponseCode >= 400; }
    /// The error text of either failure; empty on success.
    const std::string& error() const { return mError; }
    const std::string& text() const { return mResponse; }
    std::span<const std::uint8_t> data() const {
        return {reinterpret_cast<const std::uint8_t*>(mResponse.data()), mResponse.size()};
    }
    /// Splits a response header line "Name: value" (both trimmed); false when it has no colon.
    static bool ParseHeaderLine(std::string_view line, std::string& name, std::string& value);
    /// A response header by name (case-insensitive), empty when absent.
    std::string GetResponseHeader(const std::string& name) const;
    const std::string& url() const { return mUrl; }
    Method method() const { return mMethod; }

    /// Tests and tools: advances all requests until this one is done, waiting on the sockets, for at
    /// most `timeoutSeconds`. True when done.
    bool WaitSync(double timeoutSeconds);

    /// One step for every running request: transfer what is ready, complete what has ended. Run by
    /// the Timers frame hook, registered on the first Send.
    static void PollAll();
    /// Number of requests in flight.
    static std::size_t ActiveCount();

private:
    friend class WebRequestPump;
    /// Registers the Timers frame hook that runs PollAll, once (the transports call it on a send).
    static void PollEveryFrame();
    /// The transport's end of a transfer (a libcurl code; in a page, the fetch's outcome).
    void Complete(int code);
    /// Sets the error from how the transfer ended and the answer's status, then tells the caller.
    void Deliver(bool transferFailed, const std::string& why);
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t n, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t n, void* self);
    static int OnProgress(void* self, std::int64_t dlTotal, std::int64_t dlNow, std::int64_t, std::int64_t);

    Method mMethod;
    std::string mUrl;
    std::string mBody;
    std::vector<std::pair<std::string, std::string>> mHeaders;
    std::vector<std::pair<std::string, std::string>> mResponseHeaders;
    std::function<void(WebRequest&)> mOnComplete;
    double mTimeout = 0;
    std::size_t mMaxResponseBytes = kDefaultMaxResponseBytes;
    bool mTooLarge = false;

    void* mEasy = nullptr;       // CURL*
    void* mHeaderList = nullptr; // curl_slist*
    char mErrorBuffer[256] = {};
    bool mSent = false;
    bool mDone = false;
    bool mNetworkError = false;
    long mResponseCode = 0;
    std::string mError;
    std::string mResponse;
    std::int64_t mDlTotal = 0;
    std::int64_t mDlNow = 0;
};

}  // namespace engine
