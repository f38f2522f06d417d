// The reporting path: requests per second the local server stores for "/gmsse" (SQLite, WAL) under
// a load of 10,000 requests from 50 clients at once, against the same HTTP front answering "OK"
// without storing; and the game's frame with 1,000 refused events queued,
// against the same frame with an empty queue. Both anchors are measured in the same run.
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Prefs.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/WebRequest.h"
#include "platform/sdk/Device.h"
#include "server/ReportServer.h"
#include "services/GMS.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr int kClients = 50;
constexpr int kRequestsPerClient = 200;

std::string TempDir(const char* name) {
    auto d = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d.string();
}

// kClients threads, each on its own kept-alive connection, send kRequestsPerClient requests; seconds taken.
double Burst(int port, const std::string& path) {
    std::atomic<int> failures{0};
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (int i = 0; i < kRequestsPerClient; ++i) {
                const std::string target = path + "?id=5f3a9c0e1b2d4e6f7a8b9c0d&ad=bench&pf=13&ab=8&gv=0.1.0&ec=2&ed=&ts=" +
                                           std::to_string(1800000000 + c * kRequestsPerClient + i) + "&gm=1";
                auto r = client.Get(target.c_str());
                if (!r || r->body != "OK") ++failures;
            }
        });
    for (auto& t : threads) t.join();
    if (failures) std::fprintf(stderr, "bench: %d requests failed\n", failures.load());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ServerGmsseRequests(benchmark::State& state) {
    const std::string dir = TempDir("fm-bench-server");
    // The anchor: the server's own HTTP front answering "OK" without storing.
    HttpServer plain({}, [](const HttpRequest&) { return HttpResponse(200, "OK"); });
    std::string error;
    if (!plain.Start("127.0.0.1", 0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int plainPort = plain.port();

    ReportServer::Options o;
    o.dataDir = dir;
    ReportServer server(o);
    if (!server.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }

    std::vector<double> anchor;
    for (int i = 0; i < 3; ++i) anchor.push_back(Burst(plainPort, "/gmsse"));
    std::sort(anchor.begin(), anchor.end());
    const double anchorRps = kClients * kRequestsPerClient / anchor[1];

    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(Burst(server.port(), "/gmsse"));
        state.SetIterationTime(times.back());
    }
    const double requests = static_cast<double>(state.iterations()) * kClients * kRequestsPerClient;
    state.counters["requests_per_s"] = benchmark::Counter(requests, benchmark::Counter::kIsRate);
    state.counters["anchor_requests_per_s"] = anchorRps;
    state.counters["x_bare_round_trip"] = (requests / std::accumulate(times.begin(), times.end(), 0.0)) / anchorRps;
    state.counters["stored"] = static_cast<double>(server.store().CountPath("/gmsse"));
    server.Stop();
    plain.Stop();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ServerGmsseRequests)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A game frame with the reporting service running against a server that refuses every event, so a
// full queue stays full: one event is popped, sent, refused and queued again every second.
double MeanFrameMicros(int queued, int frames) {
    engine::Engine::ResetForTests();
    engine::SceneManager::CreateScene("Bench");
    engine::Prefs::Close();
    GMS& gms = GMS::Instance();
    for (int i = 0; i < queued; ++i) {
        GMSEvent e;
        e.addtime = 1800000000 + i;
        e.evt_code = GMS::EVT_TICK;
        gms.PushResendEvt(e);
    }
    gms.Init();
    engine::Engine::RunFrames(120);  // the start-up requests are answered
    const auto t0 = std::chrono::steady_clock::now();
    engine::Engine::RunFrames(frames);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
    engine::Engine::ResetForTests();
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
    return us;
}

void BM_FrameWithQueuedEvents(benchmark::State& state) {
    const std::string dir = TempDir("fm-bench-gms");
    engine::Paths::Init(dir);
    ReportServer::Options o;
    o.dataDir = dir + "/server";
    o.refuse.kind = ReportServer::Rule::Kind::All;
    ReportServer server(o);
    std::string error;
    if (!server.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Settings::Set("server_url", server.url());
    engine::sdk::Device::SetReachabilityOverride(engine::sdk::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::Log::SetLevel(engine::LogLevel::Error);  // a full queue logs every event it drops
    const int queued = static_cast<int>(state.range(0));
    constexpr int kFrames = 600;  // ten seconds of game time: ten resends
    std::vector<double> empty, full;
    for (auto _ : state) {
        // Interleaved, so both see the same machine.
        empty.push_back(MeanFrameMicros(0, kFrames));
        full.push_back(MeanFrameMicros(queued, kFrames));
        state.SetIterationTime(full.back() * 1e-6);
    }
    std::sort(empty.begin(), empty.end());
    std::sort(full.begin(), full.end());
    const double us = full[full.size() / 2], emptyUs = empty[empty.size() / 2];
    state.counters["frame_us"] = us;
    state.counters["empty_queue_frame_us"] = emptyUs;
    state.counters["x_empty_queue"] = us / emptyUs;
    engine::Log::SetLevel(engine::LogLevel::Info);
    server.Stop();
    engine::Settings::Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameWithQueuedEvents)->Arg(1000)->UseManualTime()->Iterations(7)->Unit(benchmark::kMicrosecond);

}  // namespace
