// navbake: loads a scene the way the game does and writes its baked navigation mesh beside it in the
// generated data, so the game reads the mesh at scene load instead of baking it there.
//
//   navbake --content DIR --out-dir DIR --stamp FILE SCENE
//
// The mesh is baked at the moment the game bakes it (when the scene has just loaded and woken),
// from the same objects, so its fingerprint matches the one the game computes at load. A scene with
// nothing walkable gets no file (a stale one is removed), and neither does one whose bake fails: the
// game then bakes it at load. The stamp file records the run for the build.
#include "app/GameComponents.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SceneManager.h"
#include "platform/nav/NavMeshBake.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: navbake --content DIR --out-dir DIR --stamp FILE SCENE\n");
    return 2;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    std::string content, outDir, stamp, scene;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--content" || a == "--out-dir" || a == "--stamp") && i + 1 < argc) {
            (a == "--content" ? content : a == "--out-dir" ? outDir : stamp) = argv[++i];
        } else if (!a.empty() && a[0] != '-' && scene.empty()) {
            scene = a;
        } else {
            return Usage();
        }
    }
    if (content.empty() || outDir.empty() || stamp.empty() || scene.empty()) return Usage();

    // The scene's objects may save or log while they wake; keep all of that in a scratch folder.
    std::string scratch = (std::filesystem::temp_directory_path() / "navbake-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) {
        std::fprintf(stderr, "navbake: no scratch folder\n");
        return 1;
    }
    engine::Paths::Init(scratch, content, std::filesystem::path(outDir).parent_path().string());
    engine::Log::SetLevel(engine::LogLevel::Error);
    engine::Engine::SetHeadless(true);
    RegisterGameComponents();

    bool loaded = false;
    int result = 1;
    engine::SceneManager::AddSceneLoaded([&](const engine::Scene& s) {
        if (s.name != scene) return;
        loaded = true;
        const std::filesystem::path out = std::filesystem::path(outDir) / (scene + ".navmesh");
        std::error_code ec;
        const std::vector<unsigned char> file = engine::NavMeshBake::SceneFile();
        if (file.empty()) {  // nothing walkable (a failed bake has logged why)
            std::filesystem::remove(out, ec);
            result = 0;
            return;
        }
        std::filesystem::create_directories(outDir, ec);
        if (!WriteFile(out, file)) {
            std::fprintf(stderr, "navbake: cannot write %s\n", out.string().c_str());
            return;
        }
        result = 0;
    });
    if (engine::SceneManager::LoadScene(scene)) engine::Engine::Step();
    if (!loaded) std::fprintf(stderr, "navbake: scene '%s' did not load\n", scene.c_str());
    engine::Engine::ResetForTests();  // objects go before the process does
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    if (result == 0) {
        std::ofstream(stamp, std::ios::trunc) << scene << "\n";
    }
    return result;
}
