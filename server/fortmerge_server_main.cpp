// fortmerge-server: the local reporting server for development and tests.
#include "server/DashboardPage.h"
#include "server/ReportServer.h"
#include "server/SqlDatabase.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the reporting server as a command-line program. The options are parsed and checked, the
// server binds, and main then blocks in Listen until a signal stops it through this pointer. The
// exit code is 2 for a bad rule, 1 when the store or port cannot be opened and 0 after a normal
// stop; command-line errors use the parser's own code.
ReportServer* gServer = nullptr;

void OnSignal(int) {
    if (gServer) gServer->RequestStop();
}

// A variable that is set but empty counts as unset. With neither variable, the folder is relative
// to the working directory.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/fortmerge/server";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/fortmerge/server";
    return "fortmerge-server-data";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"fortmerge-server: the local reporting server of Fort Merge (/gmsse, /dt, /signup.php, and a page at /)"};
    ReportServer::Options o;
    o.dataDir = DefaultDataDir();
    std::string refuse = "none", drop = "none";
    app.add_option("--port", o.port, "Port to listen on (0: any free port, printed at start)");
    app.add_option("--host", o.host, "Address to listen on")->capture_default_str();
    app.add_option("--data-dir", o.dataDir, "Folder of the database reports.db (when --db is not given)")->capture_default_str();
    app.add_option("--db", o.db, "Database: sqlite:PATH or postgresql://user@host:port/name (several servers may share one)");
    std::string stageTable = FM_STAGE_TABLE;
    app.add_option("--stage-table", stageTable, "A CSV with stage and boss columns (the balance sheet, or the balance report's stages.csv) marking boss stages on the page")
        ->capture_default_str();
    std::vector<int64_t> bossStages;
    app.add_option("--boss-stages", bossStages, "More stages the page marks as boss stages (e.g. 20,40,60)")->delimiter(',');
    app.add_option("--refuse", refuse, "Refuse event reports: none, all, first:N, every:N, code:C")->capture_default_str();
    app.add_option("--drop", drop, "Close the connection without an answer for event reports: none, all, first:N, every:N, code:C")
        ->capture_default_str();
    app.add_option("--refuse-signups", o.refuseSignups, "Refuse this many sign-ups before accepting");
    app.add_option("--delay-ms", o.delayMs, "Wait this long before every answer (at most 60000)");
    app.add_option("--clock-offset", o.clockOffset, "Seconds added to the time the server reports on /dt");
    app.add_option("--attribution", o.attribution, "Attribution source named in accepted sign-ups")->capture_default_str();
    app.add_option("--request-deadline-ms", o.requestDeadlineMs, "A request must arrive whole within this of its connection opening")
        ->capture_default_str();
    app.add_option("--max-per-address", o.maxPerAddress, "Connections one client address may hold at once")->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    std::string error;
    if (o.port < 0 || o.port > 65535) {
        std::fprintf(stderr, "fortmerge-server: --port %d is not a port (0-65535)\n", o.port);
        return 2;
    }
    if (o.requestDeadlineMs < 100 || o.maxPerAddress < 1) {
        std::fprintf(stderr, "fortmerge-server: --request-deadline-ms is at least 100 and --max-per-address at least 1\n");
        return 2;
    }
    if (!ReportServer::Rule::Parse(refuse, o.refuse, error) || !ReportServer::Rule::Parse(drop, o.drop, error)) {
        std::fprintf(stderr, "fortmerge-server: %s\n", error.c_str());
        return 2;
    }
    if (!stageTable.empty()) {
        o.bossStages = DashboardPage::LoadBossStages(stageTable);
        if (o.bossStages.empty() && std::filesystem::exists(stageTable)) std::fprintf(stderr, "fortmerge-server: no boss stages read from %s\n", stageTable.c_str());
    }
    o.bossStages.insert(bossStages.begin(), bossStages.end());
    ReportServer server(o);
    if (!server.Bind(error)) {
        std::fprintf(stderr, "fortmerge-server: %s\n", error.c_str());
        return 1;
    }
    gServer = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const std::string where = o.db.empty() ? o.dataDir + "/reports.db" : SqlDatabase::Redacted(o.db);
    std::printf("fortmerge-server listening on %s (database %s, schema version %d)\n", server.url().c_str(), where.c_str(), server.store().SchemaVersion());
    std::fflush(stdout);
    server.Listen();
    gServer = nullptr;
    std::printf("fortmerge-server stopped\n");
    return 0;
}
