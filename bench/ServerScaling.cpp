// The reporting server as more processes share one database: requests per second stored for
// "/gmsse" by 1, 2 and 4 fortmerge-server processes on SQLite (one file) and on PostgreSQL, the load
// spread over them as a balancer would, against the bare HTTP round trip (the server's own front
// answering "OK", storing nothing) measured in the same run. PostgreSQL runs when FM_TEST_DB names
// one: tools/pg_scratch.sh run build/bench/bench_ServerScaling
#include "server/HttpServer.h"
#include "server/ServerProcess.h"
#include "server/SqlDatabase.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Measures how many reports a group of server processes can store when they all write to one
// database. Each benchmark run prepares an empty store, times a bare front inside this process,
// and then starts the servers and sends them timed bursts. The same burst function drives both
// sides, so their rates differ by what the servers do beyond answering. The servers are child
// processes, so they have to be stopped and reaped before the run's folder is deleted.
constexpr int kClients = 64;
constexpr int kRequestsPerClient = 150;

// Seconds for kClients kept-alive clients to send kRequestsPerClient requests each, client c on
// ports[c % ports.size()].
double Burst(const std::vector<int>& ports, int& failures) {
    std::atomic<int> failed{0};
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            // Clients are dealt out by remainder: with 4 ports client 5 uses ports[1], and each
            // port gets 16 of the 64 clients.
            httplib::Client client("127.0.0.1", ports[static_cast<size_t>(c) % ports.size()]);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (int i = 0; i < kRequestsPerClient; ++i) {
                // The client number and i make each request differ from the others in its burst;
                // later bursts send the same set again.
                auto r = client.Get(("/gmsse?id=bench" + std::to_string(c) + "&ec=2&ed=&ts=" + std::to_string(1800000000 + i)).c_str());
                if (!r || r->body != "OK") ++failed;
            }
        });
    // Joining first makes the time cover the slowest client and the failure count final.
    for (auto& t : threads) t.join();
    failures = failed;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double BareRequestsPerSecond() {
    HttpServer bare({}, [](const HttpRequest&) { return HttpResponse(200, "OK"); });
    std::string error;
    if (!bare.Start("127.0.0.1", 0, error)) return 0;
    int failures = 0;
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(Burst({bare.port()}, failures));
    bare.Stop();
    std::sort(runs.begin(), runs.end());
    return kClients * kRequestsPerClient / runs[1];
}

ServerProcess Spawn(const std::string& db, const std::string& log) {
    return ServerProcess::Spawn(std::string(FM_BINARY_DIR) + "/fortmerge-server", db, {"--max-per-address", "256"}, log);
}

void BM_ServersOnOneDatabase(benchmark::State& state, bool postgres) {
    const int servers = static_cast<int>(state.range(0));
    const std::string dir = (std::filesystem::temp_directory_path() / ("fm-bench-scale-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const char* pg = std::getenv("FM_TEST_DB");
    if (postgres && (!pg || !*pg)) {
        state.SkipWithError("no PostgreSQL: run under tools/pg_scratch.sh run");
        return;
    }
    const std::string db = postgres ? std::string(pg) : "sqlite:" + dir + "/shared.db";
    if (postgres) {
        std::string error;
        // Unlike the SQLite file, this database outlives the folder, so tables left by an earlier
        // run are dropped before any server opens it.
        if (auto d = SqlDatabase::Open(db, error)) d->Run("DROP TABLE IF EXISTS records, requests, schema_version", {}, nullptr, error);
    }
    // Measured before the servers are spawned, so they take no processor time from the anchor.
    const double bare = BareRequestsPerSecond();
    std::vector<ServerProcess> procs;
    std::vector<int> ports;
    for (int i = 0; i < servers; ++i) {
        procs.push_back(Spawn(db, dir + "/server" + std::to_string(i) + ".log"));
        ports.push_back(procs.back().port);
    }
    bool up = true;
    for (const ServerProcess& p : procs) up = up && p.port > 0;
    double seconds = 0;
    int failures = 0;
    if (up) {
        for (auto _ : state) {
            const double s = Burst(ports, failures);
            seconds += s;
            state.SetIterationTime(s);
        }
    } else {
        state.SkipWithError("a server did not start");
    }
    // Runs even when a server failed to start, so those that did start are not left behind.
    for (const ServerProcess& p : procs) {
        ::kill(p.pid, SIGTERM);
        ::waitpid(p.pid, nullptr, 0);
    }
    if (up && seconds > 0) {
        // Total requests over total burst time: 3 iterations taking 6 seconds together give 28800
        // / 6 = 4800.
        const double rps = static_cast<double>(state.iterations()) * kClients * kRequestsPerClient / seconds;
        state.counters["requests_per_s"] = rps;
        state.counters["bare_requests_per_s"] = bare;
        state.counters["x_bare_round_trip"] = rps / bare;
        state.counters["failed"] = failures;
    }
    std::filesystem::remove_all(dir);
}

void BM_SqliteServers(benchmark::State& state) { BM_ServersOnOneDatabase(state, false); }
void BM_PostgresServers(benchmark::State& state) { BM_ServersOnOneDatabase(state, true); }
BENCHMARK(BM_SqliteServers)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostgresServers)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
