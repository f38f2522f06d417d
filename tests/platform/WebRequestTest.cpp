// The HTTP client against a local server and local files: methods, bodies, headers, failures, and
// completion in the frame's timer step.
#include "platform/Engine.h"
#include "platform/WebRequest.h"
#include "tests/support/EngineTest.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using engine::WebRequest;

// Runs the HTTP client against one local server that all tests of the suite share. The suite setup
// registers the routes, binds a free port and starts a listening thread before any test builds an
// address with Url; the teardown stops the server, joins the thread and only then frees both. A
// request is finished either by WaitSync, which blocks, or by Send followed by frames run with
// Step. The static members hold the server, its thread and the port between tests.
class WebRequestTest : public fmtest::EngineTest {
protected:
    static void SetUpTestSuite() {
        sServer = new httplib::Server();
        sServer->set_keep_alive_max_count(1);  // no idle connections to wait for at the end
        sServer->Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            // The request's token comes back in another header, so one answer shows that headers
            // travel in both directions.
            res.set_header("X-Echo", req.get_header_value("X-Token"));
            res.set_content("hello", "text/plain");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.status = 201;
            // Method, content type and body are joined by spaces into one line, so a single
            // comparison covers all three.
            res.set_content(req.method + " " + req.get_header_value("Content-Type") + " " + req.body, "text/plain");
        };
        sServer->Post("/echo", echo);
        sServer->Put("/echo", echo);
        sServer->Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(3 << 20, 'x'), "application/octet-stream");
        });
        // A hostile server: it announces a terabyte, or streams far more than the game asked for.
        sServer->Get("/terabyte", [](const httplib::Request&, httplib::Response& res) {
            // The announced length is 10 to the 12th bytes. The provider is called again and again
            // for the rest and writes at most 4096 bytes each time.
            res.set_content_provider(1000000000000ull, "text/plain", [](size_t, size_t length, httplib::DataSink& sink) {
                const std::string chunk(std::min<size_t>(length, 4096), 'x');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        sServer->Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                // The stream ends after 8 MiB, which is 512 chunks of 16384 bytes, so even a
                // client that never stops reading comes to an end. The limit under test has to be
                // lower than that.
                if (offset >= (8u << 20)) {
                    sink.done();
                    return true;
                }
                const std::string chunk(16384, 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Binding comes first and apart from listening, so the port is known before the thread
        // starts. Listening blocks, which is why it needs a thread.
        sPort = sServer->bind_to_any_port("127.0.0.1");
        sThread = new std::thread([] { sServer->listen_after_bind(); });
        while (!sServer->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static void TearDownTestSuite() {
        // Stopping makes the listening call return; without it the join below would wait forever.
        sServer->stop();
        sThread->join();
        delete sThread;
        delete sServer;
    }
    static std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(sPort) + path; }

    static inline httplib::Server* sServer = nullptr;
    static inline std::thread* sThread = nullptr;
    static inline int sPort = 0;
};

TEST_F(WebRequestTest, MethodsBodiesAndHeaders) {
    auto get = WebRequest::Get(Url("/hello"));
    get->SetRequestHeader("X-Token", "abc");
    // This request was never sent explicitly: WaitSync starts it and then waits up to ten seconds.
    ASSERT_TRUE(get->WaitSync(10));
    EXPECT_FALSE(get->isNetworkError());
    EXPECT_FALSE(get->isHttpError());
    EXPECT_EQ(get->responseCode(), 200);
    EXPECT_EQ(get->text(), "hello");
    // The server sends X-Echo and the lookup uses lower case, as header names do not depend on
    // case.
    EXPECT_EQ(get->GetResponseHeader("x-echo"), "abc");
    EXPECT_EQ(get->progress(), 1.0f);

    auto post = WebRequest::Post(Url("/echo"), "{\"a\":1}");
    auto put = WebRequest::Put(Url("/echo"), "k=v", "application/x-www-form-urlencoded");
    // Both requests are under way at once before either is waited for, so their answers must not
    // get mixed up.
    post->Send();
    put->Send();
    ASSERT_TRUE(post->WaitSync(10));
    ASSERT_TRUE(put->WaitSync(10));
    EXPECT_EQ(post->responseCode(), 201);
    // No content type was passed to Post, so JSON is its default.
    EXPECT_EQ(post->text(), "POST application/json {\"a\":1}");
    EXPECT_EQ(put->text(), "PUT application/x-www-form-urlencoded k=v");
}

TEST_F(WebRequestTest, FailuresAreReportedNotThrown) {
    auto missing = WebRequest::Get(Url("/nothing"));
    ASSERT_TRUE(missing->WaitSync(10));
    // An answer with an error status counts as an HTTP error only; network errors are kept for
    // requests that got no usable answer.
    EXPECT_TRUE(missing->isHttpError());
    EXPECT_FALSE(missing->isNetworkError());
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_FALSE(missing->error().empty());

    // A port nobody listens on.
    int freePort = 0;
    {
        // The port field stays 0, so the system picks a free port, and getsockname then reads
        // which one. The socket is closed without ever listening, so a connection to that port is
        // refused.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        freePort = ntohs(addr.sin_port);
        ::close(fd);
    }
    auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(freePort) + "/");
    ASSERT_TRUE(refused->WaitSync(10));
    EXPECT_TRUE(refused->isNetworkError());
    EXPECT_FALSE(refused->error().empty());

    auto noFile = WebRequest::Get(WebRequest::FileUri("/nonexistent/dir/TableData.bin"));
    ASSERT_TRUE(noFile->WaitSync(5));
    EXPECT_TRUE(noFile->isNetworkError());

    auto scheme = WebRequest::Get("gopher://127.0.0.1/");
    ASSERT_TRUE(scheme->WaitSync(5));
    EXPECT_TRUE(scheme->isNetworkError()) << "only http, https and file are allowed";

    auto aborted = WebRequest::Get(Url("/big"));
    aborted->Send();
    aborted->Abort();
    // Abort finishes the request at once, without a frame in between.
    EXPECT_TRUE(aborted->isDone());
    EXPECT_TRUE(aborted->isNetworkError());
    EXPECT_EQ(aborted->error(), "aborted");
    // None of the requests above, whether failed or aborted, may stay in the active list.
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, AnswersBeyondTheLimitEndAsNetworkErrors) {
    struct Case {
        const char* path;
        // The limit is inclusive: the five bytes of hello pass at 5 and fail at 4.
        std::size_t limit;
        bool ok;
    };
    const Case cases[] = {
        {"/terabyte", WebRequest::kDefaultMaxResponseBytes, false},  // refused on the announced length
        {"/endless", WebRequest::kDefaultMaxResponseBytes, false},   // no length: stopped at the limit
        {"/hello", 4, false},
        {"/hello", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " limit " + std::to_string(c.limit));
        auto r = WebRequest::Get(Url(c.path));
        r->SetMaxResponseBytes(c.limit);
        ASSERT_TRUE(r->WaitSync(10));
        EXPECT_EQ(r->isNetworkError(), !c.ok) << r->error();
        EXPECT_LE(r->text().size(), c.limit);
        // The capacity shows how much memory was taken, not just how much text was kept. Twice the
        // limit leaves room for a buffer that grows by doubling, and the floor of 64 for the small
        // limits.
        EXPECT_LE(r->text().capacity(), 2 * std::max<std::size_t>(c.limit, 64));  // not the announced terabyte
        if (!c.ok) {
            EXPECT_NE(r->error().find("larger than"), std::string::npos) << r->error();
        }
    }
}

TEST_F(WebRequestTest, CompletesInTheFrameLoop) {
    // A file with a space in its path, read through a file URI.
    const auto dir = std::filesystem::temp_directory_path() / ("fm web " + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "a b.bin";
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end: three control bytes and five letters make 8.
    std::ofstream(file, std::ios::binary) << std::string("\0\1\2table", 8);

    auto local = WebRequest::Get(WebRequest::FileUri(file.string()));
    auto remote = WebRequest::Get(Url("/big"));
    // 4 MiB is above the 3 MiB that the server sends, so this download may complete.
    remote->SetMaxResponseBytes(4u << 20);  // a download of known size
    int completions = 0;
    remote->SetOnComplete([&](WebRequest& r) {
        ++completions;
        EXPECT_TRUE(r.isDone());
    });
    local->Send();
    remote->Send();
    EXPECT_FALSE(local->isDone()) << "nothing completes inside Send";
    float last = 0;
    // The loop gives up after 2000 frames, so a request that hangs ends in the assertions below.
    // The pause of a millisecond per frame gives the transfer time to move on.
    for (int frame = 0; frame < 2000 && !(local->isDone() && remote->isDone()); ++frame) {
        Step();
        // Progress may stand still between frames but must not go back.
        EXPECT_GE(remote->progress(), last);
        last = remote->progress();
        if (!remote->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(local->isDone());
    ASSERT_TRUE(remote->isDone());
    EXPECT_FALSE(local->isNetworkError()) << local->error();
    EXPECT_EQ(local->text(), std::string("\0\1\2table", 8));
    EXPECT_EQ(local->data().size(), 8u);
    EXPECT_EQ(remote->text().size(), 3u << 20);
    // The callback has run exactly once, however many frames went by.
    EXPECT_EQ(completions, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
