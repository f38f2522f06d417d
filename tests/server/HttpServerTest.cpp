// The reporting server's HTTP front: reading requests, slow and crowding clients, ports, and a load
// of 10,000 requests; every connection is on loopback.
#include "server/HttpRequest.h"
#include "server/ReportServer.h"
#include "tests/server/ServerTest.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Feeds literal byte strings to the request parser, then puts a running server on loopback under
// raw sockets, httplib clients and the fortmerge-server program. The fixture's Connect opens
// sockets from a chosen source address, and ClosedWithin tells whether the server has ended one.
// Each test on the fixture calls the inherited Start first, because the port, counters and store
// are read from the server it creates. Answers are checked together with the number of stored
// requests, so a request that is answered but lost, or stored but never finished, shows up.
TEST(HttpRequestTest, ReadsFramingStrictlyAndQueriesDecoded) {
    using P = HttpRequest::Parse;
    // Only Done rows have their path and body compared, so the other rows leave both empty. With
    // Content-Length 3, "abc" followed by another request is Done with body "abc", while "ab"
    // alone is Incomplete and waits for more bytes.
    const struct {
        const char* bytes;
        P result;
        const char* path;
        const char* body;
    } cases[] = {
        {"GET /gmsse?id=a%20b&ed=x+y&ed=second HTTP/1.1\r\nHost: h\r\n\r\n", P::Done, "/gmsse", ""},
        {"\r\nGET / HTTP/1.0\n\n", P::Done, "/", ""},
        {"POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET / HTTP/1.1\r\n\r\n", P::Done, "/a", "abc"},
        {"POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nab", P::Incomplete, "", ""},
        {"GET /gmsse?id=1 HTTP/1.1\r\nHost: h\r\n", P::Incomplete, "", ""},
        {"GET /a HTTP/2.0\r\n\r\n", P::Bad, "", ""},
        {"get /a HTTP/1.1\r\n\r\n", P::Bad, "", ""},
        {"GET a HTTP/1.1\r\n\r\n", P::Bad, "", ""},
        {"GET /a b HTTP/1.1\r\n\r\n", P::Bad, "", ""},
        {"GET /a HTTP/1.1\r\nX: 1\r\n folded\r\n\r\n", P::Bad, "", ""},
        {"GET /a HTTP/1.1\r\nNo colon\r\n\r\n", P::Bad, "", ""},
        {"POST /a HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", P::Bad, "", ""},
        {"POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n", P::Bad, "", ""},
        {"POST /a HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n", P::TooLarge, "", ""},
        {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", P::Unsupported, "", ""},
    };
    for (const auto& c : cases) {
        HttpRequest r;
        size_t consumed = 0;
        EXPECT_EQ(HttpRequest::Read(c.bytes, {}, r, consumed), c.result) << c.bytes;
        if (c.result != P::Done) continue;
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.body, c.body);
    }
    HttpRequest r;
    size_t consumed = 0;
    // Two requests in one buffer: consumed has to stop right after "abc", so that what remains is
    // exactly the second request. Connection: close must also override the HTTP/1.1 default of
    // keeping the connection.
    const std::string two = "POST /a HTTP/1.1\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabcGET / HTTP/1.1\r\n\r\n";
    ASSERT_EQ(HttpRequest::Read(two, {}, r, consumed), HttpRequest::Parse::Done);
    EXPECT_EQ(two.substr(consumed), "GET / HTTP/1.1\r\n\r\n");
    EXPECT_FALSE(r.keepAlive);
    ASSERT_EQ(HttpRequest::Read(cases[0].bytes, {}, r, consumed), HttpRequest::Parse::Done);
    EXPECT_EQ(r.Param("id"), "a b");
    EXPECT_EQ(r.Param("ed"), "x y");  // the first of two
    // Sent as "Host" and asked for as "HOST": header names match whatever their case.
    EXPECT_EQ(r.Header("HOST"), "h");
    // %3C and %3E decode to angle brackets; %zz is not hexadecimal and %4 is cut short, so both
    // stay as they were sent.
    EXPECT_EQ(HttpRequest::Decode("%3Cb%3E%zz%4"), "<b>%zz%4");
    // A header section without its end past the limit is refused, not buffered for ever.
    EXPECT_EQ(HttpRequest::Read("GET /" + std::string(20000, 'a'), {}, r, consumed), HttpRequest::Parse::TooLarge);
}

class HttpServerTest : public fmtest::ServerTest {
protected:
    // A blocking TCP connection to the server from `from` (any 127.x.y.z is this machine).
    int Connect(const char* from) const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, from, &a.sin_addr);
        // Binding before connecting fixes the source address, which is what the server's
        // per-address cap counts. The port is still zero here, so the system picks a free one.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
        // The same structure now becomes the destination: port and address are overwritten, the
        // family stays.
        a.sin_port = htons(static_cast<uint16_t>(server->port()));
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        // The caller owns the descriptor and has to close it.
        return fd;
    }
    // Whether the server has closed `fd` (after an answer or none) within `ms`.
    static bool ClosedWithin(int fd, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        char buf[512];
        while (Clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            // Waiting in slices of 50 ms brings the loop back to its own time limit even when
            // nothing arrives.
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as closed. Received bytes are dropped and the loop goes on, so an answer alone is
            // not taken for a close.
            if (n <= 0) return true;
        }
        return false;
    }
};

TEST_F(HttpServerTest, SlowClientsNeitherStarveOthersNorStayForEver) {
    ReportServer::Options o;
    // The drip below lasts up to 15 rounds of 200 ms, about 3 s, so header lines keep arriving
    // after these 1.5 s. A limit that started again with each received byte would not end these
    // connections in time.
    o.requestDeadlineMs = 1500;
    o.maxPerAddress = 64;
    Start(o);
    // 100 clients on one address that send a request line and then a header line every 200 ms.
    std::vector<int> slow;
    for (int i = 0; i < 100; ++i) {
        const int fd = Connect("127.0.0.2");
        ASSERT_GE(fd, 0);
        const char line[] = "GET /gmsse?id=slow&ec=2&ts=1 HTTP/1.1\r\n";
        // The length leaves out the string's closing NUL, which would otherwise become part of the
        // next header line.
        ASSERT_GT(::send(fd, line, sizeof line - 1, MSG_NOSIGNAL), 0);
        slow.push_back(fd);
    }
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        for (int round = 0; round < 15 && dripping; ++round) {
            // The server may already have closed some of these, and without MSG_NOSIGNAL a write
            // to one would end the test with SIGPIPE. MSG_DONTWAIT keeps one full socket from
            // holding up the round.
            for (int fd : slow) ::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Meanwhile an ordinary player is answered at once, again and again.
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(2, 0);
    for (int i = 0; i < 20; ++i) {
        const auto t0 = Clock::now();
        auto r = client.Get(("/gmsse?id=player&ec=2&ts=" + std::to_string(1800000000 + i)).c_str());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ASSERT_TRUE(r) << "request " << i;
        EXPECT_EQ(r->body, "OK");
        EXPECT_LT(ms, 1000.0) << "request " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Past the per-address cap the rest were closed on arrival; the others at the deadline.
    EXPECT_GE(server->counters().overCap.load(), 36);
    int closed = 0;
    for (int fd : slow) closed += ClosedWithin(fd, 2500);
    dripping = false;
    drip.join();
    // Closed only after the drip thread has been joined: a descriptor number freed earlier could
    // be reused while that thread still writes to it.
    for (int fd : slow) ::close(fd);
    EXPECT_EQ(closed, 100);
    // At most 64 connections got past the cap, so 60 leaves a little room.
    EXPECT_GE(server->counters().timedOut.load(), 60);
    // Just the player's 20: the slow requests name the same path but never complete, so they are
    // not stored.
    EXPECT_EQ(server->store().CountPath("/gmsse"), 20);
}

TEST_F(HttpServerTest, APortInUseOrOutOfRangeIsRefused) {
    Start({});
    ReportServer::Options o;
    // A folder of its own, so that the refusal comes from the port and not from sharing the first
    // server's data.
    o.dataDir = dir + "/second";
    for (int port : {server->port(), -1, 65536, 99999}) {
        o.port = port;
        ReportServer second(o);
        std::string error;
        EXPECT_FALSE(second.Start(error)) << port;
        EXPECT_FALSE(error.empty());
    }
    // The program says so and exits non-zero: 1 for a port in use, 2 for a port that is none.
    const std::string exe = std::string(FM_BINARY_DIR) + "/fortmerge-server --data-dir " + dir + "/third";
    const auto run = [&](const std::string& args) {
        // std::system returns a wait status, not the exit code; a program ended by a signal gives
        // -1 and matches none of the codes expected below.
        const int st = std::system((exe + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    EXPECT_EQ(run("--port " + std::to_string(server->port())), 1);
    EXPECT_EQ(run("--port 99999"), 2);
    EXPECT_EQ(run("--port -5"), 2);
}

TEST_F(HttpServerTest, TenThousandRequestsFromFiftyClientsAreAllAnsweredAndStored) {
    Start({});
    constexpr int kClients = 50, kEach = 200;
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server->port());
            client.set_keep_alive(c % 2 == 0);  // half keep their connection, half open one per request
            client.set_read_timeout(10, 0);
            for (int i = 0; i < kEach; ++i) {
                auto r = client.Get(("/gmsse?id=p" + std::to_string(c) + "&ec=2&ts=" + std::to_string(1800000000 + i)).c_str());
                // The result is empty when no answer came, so it is tested before its body is
                // read.
                if (r && r->body == "OK") ++ok;
            }
        });
    for (auto& t : threads) t.join();
    // The counters in the message tell which limit turned requests away when the total falls
    // short.
    EXPECT_EQ(ok.load(), kClients * kEach) << "over the cap " << server->counters().overCap << ", timed out " << server->counters().timedOut
                                           << ", bad " << server->counters().badRequests;
    EXPECT_EQ(server->store().CountPath("/gmsse"), kClients * kEach);
}

}  // namespace
