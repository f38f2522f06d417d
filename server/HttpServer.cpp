// The event loop: epoll over the listening socket, a wake-up eventfd and every connection.
#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// A steady clock, so setting the system time does not move the deadlines; the values mean
// something only relative to each other.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The port is left out, so all connections from one host share one key in mPerAddress. A family
// other than IPv4 and IPv6 gives "?".
std::string PeerAddress(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (a.ss_family == AF_INET) inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    else if (a.ss_family == AF_INET6) inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
    return text;
}

// How long an answer that closes the connection waits for the client to finish sending, so the
// close does not reset the connection before the client has read the answer.
constexpr int kLingerMs = 1000;

}  // namespace

// One client's state, used by the loop alone: workers get just the fd and id. It goes from Reading
// to Handling to Writing, then back to Reading for the next request or on to Closing; a refused
// request skips Handling. mConnections owns the object through a raw pointer, and Close deletes
// it.
struct HttpServer::Connection {
    enum class State { Reading, Handling, Writing, Closing };
    int fd = -1;
    // Descriptor numbers are reused by the system, ids count up; the pair tells a worker's result
    // for this connection from one for an earlier holder of the same fd.
    uint64_t id = 0;
    std::string address;
    std::string in;
    std::string out;
    size_t outPos = 0;
    State state = State::Reading;
    // In NowMs time, set on entering a state and not moved by partial progress, so a client
    // trickling bytes gains no time. Ignored while Handling.
    int64_t deadline = 0;
    bool closeAfter = false;
    // The client has ended its sending side but may still be reading, so a request already
    // received whole is answered before the close.
    bool peerClosed = false;
    // Whether the fd is in the epoll set; Watch needs it to choose between adding and modifying.
    bool watched = false;
    bool watchOut = false;
    /// Held against its address's cap (not once closing).
    bool counted = true;
};

HttpServer::HttpServer(Limits limits, Handler handler) : mLimits(limits), mHandler(std::move(handler)) {
    // Zero or less means automatic: one worker per hardware thread but at least 4, which also
    // covers hardware_concurrency returning 0 when it cannot tell.
    if (mLimits.workers <= 0) mLimits.workers = std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
    mLimits.maxPerAddress = std::max(1, mLimits.maxPerAddress);
    mLimits.maxConnections = std::max(1, mLimits.maxConnections);
}

HttpServer::~HttpServer() {
    // The loop thread must have ended before the connections and descriptors below go, as it uses
    // them without a lock. Stop joins just the thread made by Start; a caller running Run itself
    // must let it return first.
    Stop();
    for (auto& [fd, c] : mConnections) {
        ::close(fd);
        delete c;
    }
    mConnections.clear();
    if (mListen >= 0) ::close(mListen);
    if (mEpoll >= 0) ::close(mEpoll);
    if (mWake >= 0) ::close(mWake);
}

// Opens the listening socket and the epoll set without serving yet; Run does that. The first
// address getaddrinfo returns is the one used. On failure `error` holds the reason and the socket
// is closed again.
bool HttpServer::Bind(const std::string& host, int port, std::string& error) {
    if (port < 0 || port > 65535) {
        error = "port " + std::to_string(port) + " is not a port (0-65535)";
        return false;
    }
    const std::string where = host + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0 || !found) {
        error = "cannot listen on " + where + ": " + gai_strerror(rc);
        return false;
    }
    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    if (fd < 0) {
        error = "cannot listen on " + where + ": " + std::strerror(errno);
        freeaddrinfo(found);
        return false;
    }
    // SO_REUSEADDR only: a restart binds at once past connections still closing, while a second
    // server on a port in use fails here (SO_REUSEPORT would let both listen and split the traffic).
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, mLimits.backlog) != 0) {
        // Saved at once, because building the message and closing the socket may change errno.
        const int e = errno;
        error = "cannot listen on " + where + ": " + std::strerror(e) + (e == EADDRINUSE ? " (is another server running there?)" : "");
        ::close(fd);
        freeaddrinfo(found);
        return false;
    }
    freeaddrinfo(found);
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    // Port 0 lets the system pick a free port, so the real number is read back from the socket.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    mPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port : reinterpret_cast<sockaddr_in&>(bound).sin_port);

    mListen = fd;
    mEpoll = epoll_create1(EPOLL_CLOEXEC);
    // Non-blocking, so neither the loop's read nor a worker's write can hang on it.
    mWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = mListen;
    epoll_ctl(mEpoll, EPOLL_CTL_ADD, mListen, &ev);
    ev.data.fd = mWake;
    epoll_ctl(mEpoll, EPOLL_CTL_ADD, mWake, &ev);
    return true;
}

// Binds on the calling thread, so a port in use is reported here rather than lost in the
// background thread.
bool HttpServer::Start(const std::string& host, int port, std::string& error) {
    if (!Bind(host, port, error)) return false;
    mThread = std::thread([this] { Run(); });
    return true;
}

void HttpServer::RequestStop() {
    // Set before the write, so the loop finds it once woken. The write ends epoll_wait at once
    // instead of after up to 50 ms.
    mStopping = true;
    if (mWake >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(mWake, &one, sizeof one);
    }
}

void HttpServer::Stop() {
    RequestStop();
    if (mThread.joinable()) mThread.join();
}

// Waits for one direction at a time. While an answer is being written, further input does not wake
// the loop and stays in the socket until reading resumes.
void HttpServer::Watch(int fd, bool out) {
    auto it = mConnections.find(fd);
    if (it == mConnections.end()) return;
    Connection& c = *it->second;
    epoll_event ev{};
    ev.events = out ? EPOLLOUT : EPOLLIN;
    ev.data.fd = fd;
    epoll_ctl(mEpoll, c.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &ev);
    c.watched = true;
    c.watchOut = out;
}

// The loop that owns every connection. Each round handles socket events, then answers finished by
// workers, then the accept pause and the deadlines. It returns after a stop request, once the
// workers are joined and the connections closed.
void HttpServer::Run() {
    if (mEpoll < 0) return;
    for (int i = 0; i < mLimits.workers; ++i) mWorkers.emplace_back([this] { WorkerLoop(); });
    epoll_event events[256];
    int64_t lastSweep = NowMs();
    while (!mStopping) {
        // The 50 ms timeout keeps deadlines and the accept pause running when no socket is active.
        const int n = epoll_wait(mEpoll, events, 256, 50);
        for (int i = 0; i < n && !mStopping; ++i) {
            const int fd = events[i].data.fd;
            if (fd == mListen) {
                Accept();
                continue;
            }
            if (fd == mWake) {
                uint64_t v;
                // Resets the eventfd counter; otherwise it would stay readable and epoll_wait
                // would return at once each time.
                [[maybe_unused]] const ssize_t r = ::read(mWake, &v, sizeof v);
                continue;
            }
            auto it = mConnections.find(fd);
            // An earlier event in the same batch may have closed this connection.
            if (it == mConnections.end()) continue;
            Connection& c = *it->second;
            // Both handlers may close and delete the connection, so `c` must not be used after
            // them.
            if (c.state == Connection::State::Writing && (events[i].events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) OnWritable(c);
            else if (events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP)) OnReadable(c);
        }
        std::deque<Done> done;
        {
            std::lock_guard<std::mutex> lock(mDoneMutex);
            // Swapped out under the lock and worked through without it, so workers can keep adding
            // results meanwhile.
            done.swap(mDone);
        }
        for (Done& d : done) {
            auto it = mConnections.find(d.fd);
            // A result counts only for the same connection that is still waiting for it; any other
            // is discarded.
            if (it == mConnections.end() || it->second->id != d.id || it->second->state != Connection::State::Handling) continue;
            Connection& c = *it->second;
            if (d.drop) {
                Close(d.fd);
                continue;
            }
            c.out = std::move(d.bytes);
            c.outPos = 0;
            c.closeAfter = !d.keep;
            c.state = Connection::State::Writing;
            c.deadline = NowMs() + mLimits.writeDeadlineMs;
            Watch(c.fd, true);
        }
        const int64_t now = NowMs();
        // Accept took the listening socket out of epoll when descriptors ran short; once the pause
        // is over it is added again.
        if (mAcceptPausedUntil && now >= mAcceptPausedUntil) {
            mAcceptPausedUntil = 0;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = mListen;
            epoll_ctl(mEpoll, EPOLL_CTL_ADD, mListen, &ev);
        }
        if (now - lastSweep >= 50) {
            lastSweep = now;
            ExpireDeadlines();
        }
    }
    {
        // Taking the lock also matters for the wake-up: a worker that tested the condition before
        // the stop is waiting by now, so notify_all reaches it. Queued jobs are dropped, while
        // handlers already running finish before join returns.
        std::lock_guard<std::mutex> lock(mJobMutex);
        mJobs.clear();
    }
    mJobReady.notify_all();
    for (auto& w : mWorkers) w.join();
    mWorkers.clear();
    // The fds are copied first because Close erases from the map being walked.
    std::vector<int> open;
    for (auto& [fd, c] : mConnections) open.push_back(fd);
    for (int fd : open) Close(fd);
}

// Takes connections until accept4 has none left. Those over a cap are accepted and closed at once,
// which clears them from the backlog.
void HttpServer::Accept() {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        const int fd = ::accept4(mListen, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: stop accepting for a moment rather than spinning on the backlog.
                epoll_ctl(mEpoll, EPOLL_CTL_DEL, mListen, nullptr);
                mAcceptPausedUntil = NowMs() + 100;
            }
            return;
        }
        std::string address = PeerAddress(peer);
        int& count = mPerAddress[address];
        if (count >= mLimits.maxPerAddress || static_cast<int>(mConnections.size()) >= mLimits.maxConnections) {
            // The lookup above created an entry for a new address; removing it keeps the map to
            // addresses that hold a connection.
            if (count == 0) mPerAddress.erase(address);
            ++mCounters.overCap;
            ::close(fd);
            continue;
        }
        ++count;
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto* c = new Connection;
        c->fd = fd;
        c->id = mNextId++;
        c->address = std::move(address);
        c->deadline = NowMs() + mLimits.requestDeadlineMs;
        mConnections[fd] = c;
        Watch(fd, false);
    }
}

// Reads what has arrived, then lets TryRequest parse it. Closing connections are only drained
// until the client ends.
void HttpServer::OnReadable(Connection& c) {
    char buf[16384];
    // At most one whole request's worth at a time; what follows waits for the answer.
    const size_t cap = mLimits.request.maxHeaderBytes + mLimits.request.maxBodyBytes + sizeof buf;
    size_t got = 0;
    for (;;) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
            // While closing, what comes is discarded: the answer is out.
            if (c.state != Connection::State::Closing) c.in.append(buf, static_cast<size_t>(n));
            // The second test also ends the loop while closing, where c.in does not grow; without
            // it a fast sender could hold up the other connections. Unread bytes stay in the
            // socket and epoll reports them again.
            if (c.in.size() >= cap || got >= cap) break;
            continue;
        }
        if (n == 0) {
            c.peerClosed = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        Close(c.fd);
        return;
    }
    if (c.state == Connection::State::Closing) {
        if (c.peerClosed) Close(c.fd);
        return;
    }
    TryRequest(c);
}

// Takes at most one request out of c.in and queues it for a worker. A refused request is answered
// from the loop and ends the connection, since the start of a next request is then unknown. May
// delete `c`.
void HttpServer::TryRequest(Connection& c) {
    if (c.state != Connection::State::Reading) return;
    HttpRequest request;
    size_t consumed = 0;
    const HttpRequest::Parse p = HttpRequest::Read(c.in, mLimits.request, request, consumed);
    switch (p) {
        case HttpRequest::Parse::Incomplete:
            // With the sending side ended, the missing bytes cannot come any more.
            if (c.peerClosed) Close(c.fd);
            return;
        case HttpRequest::Parse::Bad:
            ++mCounters.badRequests;
            Answer(c, HttpResponse(400, "not an HTTP request\n"), true);
            return;
        case HttpRequest::Parse::TooLarge:
            ++mCounters.badRequests;
            // A blank line in the buffer means the header section has ended, so the body is taken
            // as too large (413); without one it is the headers (431).
            Answer(c, HttpResponse(c.in.find("\r\n\r\n") == std::string::npos && c.in.find("\n\n") == std::string::npos ? 431 : 413,
                                   "request too large\n"),
                   true);
            return;
        case HttpRequest::Parse::Unsupported:
            ++mCounters.badRequests;
            Answer(c, HttpResponse(501, "chunked request bodies are not read\n"), true);
            return;
        case HttpRequest::Parse::Done: break;
    }
    // Bytes after this request stay in c.in and are parsed once its answer is out.
    c.in.erase(0, consumed);
    c.state = Connection::State::Handling;
    // Out of the loop's sight while a worker has it: a hang-up is seen when the answer is written.
    epoll_ctl(mEpoll, EPOLL_CTL_DEL, c.fd, nullptr);
    // The next Watch must add the fd again; modifying one that is not in the set fails.
    c.watched = false;
    {
        std::lock_guard<std::mutex> lock(mJobMutex);
        mJobs.push_back({c.fd, c.id, std::move(request)});
    }
    mJobReady.notify_one();
}

void HttpServer::Answer(Connection& c, const HttpResponse& r, bool close) {
    c.out = r.Serialize(false);
    c.outPos = 0;
    c.closeAfter = close;
    c.state = Connection::State::Writing;
    c.deadline = NowMs() + mLimits.writeDeadlineMs;
    Watch(c.fd, true);
}

// Sends as much as the socket takes and continues from outPos on the next event. A finished answer
// leads either to Closing or back to Reading.
void HttpServer::OnWritable(Connection& c) {
    while (c.outPos < c.out.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here instead of a
        // SIGPIPE that would end the process.
        const ssize_t n = ::send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
        if (n > 0) {
            c.outPos += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        Close(c.fd);
        return;
    }
    ++mCounters.answered;
    c.out.clear();
    c.outPos = 0;
    if (c.closeAfter || c.peerClosed) {
        // Send the end, then read what the client still sends until it closes too.
        ::shutdown(c.fd, SHUT_WR);
        c.state = Connection::State::Closing;
        // A lingering connection no longer uses up its address's share, but it still counts
        // towards maxConnections until closed.
        Uncount(c);
        c.deadline = NowMs() + kLingerMs;
        Watch(c.fd, false);
        return;
    }
    c.state = Connection::State::Reading;
    c.deadline = NowMs() + mLimits.requestDeadlineMs;
    Watch(c.fd, false);
    // A request already waiting in c.in raises no socket event, so it has to be tried here. Watch
    // comes first because TryRequest takes the fd out of epoll when it queues a job.
    TryRequest(c);
}

// Runs at the start of lingering and again in Close; the flag makes the second call do nothing, so
// the count drops once per connection.
void HttpServer::Uncount(Connection& c) {
    if (!c.counted) return;
    c.counted = false;
    if (auto a = mPerAddress.find(c.address); a != mPerAddress.end() && --a->second <= 0) mPerAddress.erase(a);
}

// Deletes the connection, so references to it are invalid afterwards. An fd not in the map is
// ignored.
void HttpServer::Close(int fd) {
    auto it = mConnections.find(fd);
    if (it == mConnections.end()) return;
    Connection* c = it->second;
    if (c->watched) epoll_ctl(mEpoll, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    Uncount(*c);
    mConnections.erase(it);
    delete c;
}

void HttpServer::ExpireDeadlines() {
    const int64_t now = NowMs();
    std::vector<int> expired;
    for (auto& [fd, c] : mConnections)
        if (c->state != Connection::State::Handling && now >= c->deadline) expired.push_back(fd);
    for (int fd : expired) {
        Connection& c = *mConnections[fd];
        // With nothing received, as on an idle kept-alive connection, the close is silent and not
        // counted as a timeout.
        if (c.state == Connection::State::Reading && !c.in.empty()) {
            ++mCounters.timedOut;
            // One try at saying why; a client too slow to take it just sees the close.
            const std::string bytes = HttpResponse(408, "request not received in time\n").Serialize(false);
            [[maybe_unused]] const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        } else if (c.state == Connection::State::Writing) {
            ++mCounters.timedOut;
        }
        Close(fd);
    }
}

// Runs on each worker thread. It shares just the two queues with the loop and touches no
// Connection. The handler runs outside both locks, possibly on several workers at once, so it has
// to allow concurrent calls.
void HttpServer::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mJobMutex);
            mJobReady.wait(lock, [this] { return mStopping || !mJobs.empty(); });
            // Checked before the queue, so a stop wins over jobs still waiting.
            if (mStopping) return;
            job = std::move(mJobs.front());
            mJobs.pop_front();
        }
        HttpResponse r;
        try {
            r = mHandler(job.request);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "fortmerge-server: %s %s failed: %s\n", job.request.method.c_str(), job.request.path.c_str(), e.what());
            r = HttpResponse(500, "internal error\n");
        }
        const bool keep = mLimits.keepAlive && job.request.keepAlive;
        // Serialized on the worker to spare the loop the copying; a dropped answer needs no bytes.
        Done d{job.fd, job.id, r.drop ? std::string() : r.Serialize(keep, job.request.method == "HEAD"), r.drop, keep};
        {
            std::lock_guard<std::mutex> lock(mDoneMutex);
            mDone.push_back(std::move(d));
        }
        // Written after the result is queued, so the loop finds it on waking rather than at its
        // next timeout.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(mWake, &one, sizeof one);
    }
}
