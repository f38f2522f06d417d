// The reporting server's HTTP front: one event loop reads and writes every connection, a pool of
// workers runs the handler.
#pragma once

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

/// Connections are read without blocking, so a client that sends slowly costs one descriptor and
/// no thread: a request must arrive whole within `requestDeadlineMs` of the connection opening
/// (or of the previous answer), and one address holds at most `maxPerAddress` connections; the
/// rest are closed at once. Only a whole request reaches a worker.
class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    struct Limits {
        HttpRequest::Limits request;
        int requestDeadlineMs = 10000;
        /// An answer must be taken by the client within this.
        int writeDeadlineMs = 10000;
        int maxPerAddress = 128;
        int maxConnections = 4096;
        int backlog = 1024;
        /// Threads running the handler (0: one per core, at least 4).
        int workers = 0;
        /// Off: one request per connection.
        bool keepAlive = true;
    };

    /// What the loop has turned away since it started.
    struct Counters {
        std::atomic<int64_t> overCap{0};
        std::atomic<int64_t> timedOut{0};
        std::atomic<int64_t> badRequests{0};
        std::atomic<int64_t> answered{0};
    };

    HttpServer(Limits limits, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds `host`:`port` (0: any free port); false with `error` when the address is taken or
    /// not this machine's, or the port is not 0-65535.
    bool Bind(const std::string& host, int port, std::string& error);
    /// Serves until Stop (blocking).
    void Run();
    /// Bind, then serve on a thread of its own.
    bool Start(const std::string& host, int port, std::string& error);
    /// Asks the loop to end; safe from a signal handler.
    void RequestStop();
    /// RequestStop, then waits for the thread Start made.
    void Stop();
    int port() const { return mPort; }
    const Counters& counters() const { return mCounters; }

private:
    struct Connection;
    struct Job {
        int fd;
        uint64_t id;
        HttpRequest request;
    };
    struct Done {
        int fd;
        uint64_t id;
        std::string bytes;
        bool drop;
        bool keep;
    };

    void Accept();
    void OnReadable(Connection& c);
    void TryRequest(Connection& c);
    void OnWritable(Connection& c);
    void Answer(Connection& c, const HttpResponse& r, bool close);
    void Close(int fd);
    void Uncount(Connection& c);
    void ExpireDeadlines();
    void WorkerLoop();
    void Watch(int fd, bool out);

    Limits mLimits;
    Handler mHandler;
    int mListen = -1;
    int mEpoll = -1;
    int mWake = -1;
    int mPort = 0;
    std::atomic<bool> mStopping{false};
    std::thread mThread;
    std::unordered_map<int, Connection*> mConnections;
    std::unordered_map<std::string, int> mPerAddress;
    uint64_t mNextId = 1;
    int64_t mAcceptPausedUntil = 0;
    Counters mCounters;

    std::mutex mJobMutex;
    std::condition_variable mJobReady;
    std::deque<Job> mJobs;
    std::mutex mDoneMutex;
    std::deque<Done> mDone;
    std::vector<std::thread> mWorkers;
};
