// soundgen: renders one sound description (content/sounds/<name>.json) into a 16-bit PCM WAV file.
//   soundgen --lib-dir content/sounds --out build/data/Resources/Sound/uiClick.wav content/sounds/uiClick.json
#include "platform/audio/Wav.h"
#include "tools/soundgen/Synth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Turns one JSON sound description into a WAV file from the command line. Once the arguments are
// accepted, the instrument libraries are merged into one object, the description is parsed, and
// both go to the synthesiser, whose float samples become 16-bit PCM for the output file. Errors on
// that path travel as exceptions to the single handler in main, which prints them with the
// description's path and returns 1; bad arguments return 2.
json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    if (!in) throw soundgen::ParamError("cannot open " + p.string());
    try {
        return json::parse(in, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        throw soundgen::ParamError(p.string() + ": " + e.what());
    }
}

/// Every "_*.json" file in the folder contributes its "instruments".
json LoadInstruments(const fs::path& dir) {
    json all = json::object();
    if (dir.empty()) return all;
    std::vector<fs::path> libs;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json" && e.path().filename().string().starts_with("_")) libs.push_back(e.path());
    // Directory order is unspecified, and update lets a later file replace an instrument of the
    // same name. Sorting settles the winner: if _a.json and _b.json both define "bell", the one
    // from _b.json is kept.
    std::sort(libs.begin(), libs.end());
    for (const auto& lib : libs) {
        const json j = ReadJson(lib);
        if (j.contains("instruments")) all.update(j["instruments"]);
    }
    return all;
}

void WriteAtomically(const fs::path& out, const std::vector<uint8_t>& bytes) {
    fs::create_directories(out.parent_path());
    const fs::path tmp = out.string() + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) throw soundgen::ParamError("cannot write " + tmp.string());
    }
    // The inner block has ended, so the stream is already closed when the file takes its final
    // name.
    fs::rename(tmp, out);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path libDir, out, params;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last, without its value, fails the i + 1 test and ends up reported as
        // unknown.
        if (a == "--lib-dir" && i + 1 < argc) libDir = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (!a.starts_with("--")) params = a;
        else {
            std::cerr << "soundgen: unknown option " << a << "\n";
            return 2;
        }
    }
    if (params.empty() || out.empty()) {
        std::cerr << "usage: soundgen [--lib-dir DIR] --out FILE.wav SOUND.json\n";
        return 2;
    }
    try {
        const json instruments = LoadInstruments(libDir);
        const json sound = ReadJson(params);
        const soundgen::Rendered r = soundgen::Render(sound, instruments);
        std::vector<int16_t> pcm(r.samples.size());
        // Clamping first keeps the scaled value within int16_t: 1.0 gives 32767, -1.0 gives
        // -32767, and 0.5 gives 16383.5, which lround takes to 16384.
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lround(std::clamp(r.samples[i], -1.0f, 1.0f) * 32767.0f));
        WriteAtomically(out, engine::wav::Encode16(pcm, 1, r.sampleRate));
        std::printf("soundgen: %s %.2f s%s\n", out.filename().c_str(), static_cast<double>(pcm.size()) / r.sampleRate, r.loop ? " (loop)" : "");
    } catch (const std::exception& e) {
        std::cerr << "soundgen: " << params.string() << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
