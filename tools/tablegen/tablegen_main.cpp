// tablegen --tables DIR --out FILE: compiles the design sheets into the game's table file. Every
// problem found is printed as "file:line: message"; with any problem nothing is written.
#include "TableBuildId.h"
#include "TableCompiler.h"
#include "data/TableWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string tables, out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--tables" && i + 1 < argc) tables = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else {
            std::fprintf(stderr, "usage: tablegen --tables DIR --out FILE\n");
            return 2;
        }
    }
    if (tables.empty() || out.empty()) {
        std::fprintf(stderr, "usage: tablegen --tables DIR --out FILE\n");
        return 2;
    }

    TableCompiler compiler;
    compiler.LoadFolder(tables);
    compiler.CheckReferences();
    compiler.CheckValues();
    if (!compiler.Problems().empty()) {
        for (const std::string& p : compiler.Problems()) std::fprintf(stderr, "%s\n", p.c_str());
        std::fprintf(stderr, "tablegen: %zu problem(s); %s not written\n", compiler.Problems().size(), out.c_str());
        return 1;
    }

    const std::vector<std::uint8_t> body = compiler.Body();
    const std::vector<std::uint8_t> file = TableWriter::File(FM_TABLE_BUILD_ID, body);
    // Written beside the target and renamed over it, so a reader never sees half a file.
    const fs::path target(out);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path tmp = target.string() + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        o.flush();
        if (!o) {
            std::fprintf(stderr, "%s: cannot write\n", tmp.string().c_str());
            fs::remove(tmp, ec);
            return 1;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot replace: %s\n", out.c_str(), ec.message().c_str());
        fs::remove(tmp, ec);
        return 1;
    }
    std::printf("tablegen: %zu rows, %zu bytes -> %s\n", compiler.RowCount(), file.size(), out.c_str());
    return 0;
}
