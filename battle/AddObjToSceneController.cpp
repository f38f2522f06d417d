// Stage objects: read the stage's three lists, then load and place each object in the background.
#include "battle/AddObjToSceneController.h"

#include "battle/BattleSupport.h"
#include "data/BattleStageDefine.h"
#include "data/GlobalConstant.h"
#include "data/PlayerConfig.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Transform.h"

#include <fmt/format.h>

#include <charconv>

namespace {

// Empty pieces are kept, so an index always names the same coordinate: "1;;3" gives "1", "" and
// "3", and an empty text gives one empty piece.
std::vector<std::string> SplitPieces(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // Equality lets a text ending in a separator yield its last, empty piece: after "1;2;" start
    // is 4, the text's size.
    while (start <= text.size()) {
        const size_t end = text.find(';', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// A whole piece as a decimal float (surrounding blanks allowed).
bool ParseFloat(std::string piece, float& out) {
    const auto first = piece.find_first_not_of(" \t");
    const auto last = piece.find_last_not_of(" \t");
    if (first == std::string::npos) return false;
    piece = piece.substr(first, last - first + 1);
    const char* end = piece.data() + piece.size();
    // from_chars skips no leading blanks, hence the trimming above, and stops at the first
    // character it cannot use, so the ptr test is what refuses "1.5x".
    const auto [ptr, ec] = std::from_chars(piece.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// Position "1;2" with scale "2;2;2" gives (1, 2, 0) and (2, 2, 2); position "1;x;3" with the same
// scale gives (1, 0, 0) and leaves the scale at (1, 1, 1).
AddObjToSceneController::Placement AddObjToSceneController::ParsePlacement(const std::string& position, const std::string& scale) {
    Placement p;
    const std::vector<std::string> pos = SplitPieces(position), scl = SplitPieces(scale);
    float* slots[6] = {&p.pos.x, &p.pos.y, &p.pos.z, &p.scale.x, &p.scale.y, &p.scale.z};
    for (int i = 0; i < 6; ++i) {
        const std::vector<std::string>& pieces = i < 3 ? pos : scl;
        const size_t k = static_cast<size_t>(i % 3);
        // A piece that is not there keeps its default; one that is there but is no number ends the
        // reading, so everything after it keeps its default too.
        if (k >= pieces.size()) continue;
        float v = 0;
        if (!ParseFloat(pieces[k], v)) break;
        *slots[i] = v;
    }
    return p;
}

void AddObjToSceneController::Start() {
    const int64_t level = BattleSupport::Player().NextLevel();
    if (level > GlobalConstant::MaxStageNum) return;  // random stages list no objects
    if (const BattleStageDefine* stage = BattleSupport::BattleStage(level)) PlaceStageObjects(*stage);
}

void AddObjToSceneController::PlaceStageObjects(const BattleStageDefine& stage) {
    for (size_t i = 0; i < stage.AddObjs.size(); ++i) {
        const std::string& name = stage.AddObjs[i];
        // The three lists run in parallel by index; one that is too short supplies an empty text,
        // and the test below then drops the entry.
        const std::string position = i < stage.ObjPositons.size() ? stage.ObjPositons[i] : std::string{};
        const std::string scale = i < stage.ObjScales.size() ? stage.ObjScales[i] : std::string{};
        if (name.empty() || position.empty() || scale.empty()) continue;
        // Entered before the load starts, because LoadAndPlace looks the placement up here. A name
        // listed twice keeps only the later placement, yet a load starts for each.
        mPlacements[name] = ParsePlacement(position, scale);
        mLoads.push_back(StartRoutine(LoadAndPlace(name)));
    }
}

// The name is taken by value so that the coroutine holds its own copy across the wait.
engine::Routine AddObjToSceneController::LoadAndPlace(std::string name) {
    auto request = engine::Resources::LoadTemplateAsync(fmt::format(fmt::runtime(GlobalConstant::PrefabMapResPath), name));
    co_await engine::WaitFor(request);
    const engine::GameObject* tpl = request->asset();
    if (!tpl) {
        engine::Log::Warning("stage object {} has no template", name);
        co_return;
    }
    // The key is the template's own name, so an object appears only if that equals the name in the
    // stage's list.
    const auto it = mPlacements.find(tpl->name());
    if (it == mPlacements.end()) co_return;
    if (engine::GameObject* obj = BattleSupport::CreateObject(tpl, &transform())) {
        obj->transform().setPosition(it->second.pos);
        obj->transform().setLocalScale(it->second.scale);
    }
}

void AddObjToSceneController::OnDestroy() {
    // Loads stop before the map is cleared, since a resumed one would search it.
    for (const auto& h : mLoads) StopRoutine(h);
    mLoads.clear();
    mPlacements.clear();
}
