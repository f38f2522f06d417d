// libFuzzer target: bytes as a file under the resource folders, read through Resources by every kind
// of reader that asks for one by path: a template, a text, a material, an animation clip library, a
// panel clip library, an animator controller, a sprite atlas and a sound. Each is loaded and let go.
#include "app/GameComponents.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/RunStatus.h"
#include "platform/World.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/PanelClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Material.h"
#include "platform/ui/SpriteAtlas.h"
#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fmfuzz::QuietStart();
    namespace fs = std::filesystem;
    // A content folder of our own: the file under test is the only resource in it.
    static const fs::path content = [] {
        const fs::path dir = fs::temp_directory_path() / ("fm-fuzz-content-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Resources");
        engine::Paths::Init((dir / "save").string(), dir.string(), (dir / "generated").string());
        RegisterGameComponents();
        return dir;
    }();
    for (const char* ext : {".json", ".wav"})
        std::ofstream(content / "Resources" / (std::string("Fuzz") + ext), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    (void)engine::Resources::LoadTemplate("Fuzz");
    (void)engine::Resources::LoadText("Fuzz");
    (void)engine::Resources::Load<engine::Material>("Fuzz");
    (void)engine::Resources::Load<engine::AnimationClipLibrary>("Fuzz");
    (void)engine::Resources::Load<engine::PanelClipLibrary>("Fuzz");
    (void)engine::Resources::Load<engine::AnimatorController>("Fuzz");
    (void)engine::Resources::Load<engine::SpriteAtlas>("Fuzz");
    (void)engine::Resources::Load<engine::AudioClip>("Fuzz");
    engine::Resources::Clear();
    engine::World::Clear();
    engine::RunStatus::ResetForTests();  // a refused atlas or texture fails the run; here that is the point
    return 0;
}
