// libFuzzer target: bytes as what a client sends the reporting server on one connection, read as
// requests one after another (as a kept-alive connection would) and each answered by the server's
// handlers against a database in memory.
#include "server/HttpRequest.h"
#include "server/ReportServer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::unique_ptr<ReportServer> gServer;
int gRuns = 0;

ReportServer& Server() {
    // A fresh database now and then, so the store does not grow through a long run.
    if (!gServer || ++gRuns % 20000 == 0) {
        gServer.reset();
        ReportServer::Options o;
        o.db = "sqlite::memory:";
        std::string error;
        gServer = std::make_unique<ReportServer>(o);
        if (!gServer->OpenStore(error)) __builtin_trap();
    }
    return *gServer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    HttpRequest::Limits limits;
    limits.maxHeaderBytes = ReportServer::kMaxRequestBytes;
    limits.maxBodyBytes = ReportServer::kMaxBodyBytes;
    ReportServer& server = Server();
    for (int i = 0; i < 16 && !rest.empty(); ++i) {
        HttpRequest req;
        size_t consumed = 0;
        if (HttpRequest::Read(rest, limits, req, consumed) != HttpRequest::Parse::Done) break;
        if (consumed == 0 || consumed > rest.size()) __builtin_trap();
        const HttpResponse answer = server.Handle(req);
        const std::string bytes = answer.Serialize(req.keepAlive);
        // An answer is one well-formed response of its own length.
        if (bytes.compare(0, 9, "HTTP/1.1 ") != 0 || bytes.size() < answer.body.size()) __builtin_trap();
        rest.remove_prefix(consumed);
    }
    return 0;
}
