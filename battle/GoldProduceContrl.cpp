/*
 * Works out the town's stored gold and handles its collection. The amount is not added up frame by
 * frame: it is computed on demand from the player's saveTime, the current time and the stage's
 * production row, so it covers time spent away as well. Awake subscribes to the messages and makes
 * sure a start time is saved; Start then gathers the walking points and creates the warehouse and
 * the farmers. Taps found by Update and the warehouse message meet in OnGatherCurrency, which
 * clears canClick once the panel exists, and OnReceive sets it again.
 */
#include "battle/GoldProduceContrl.h"

#include "battle/FarmerStateContrl.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "data/SaveManager.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

using tolvane::MsgType;
using tolvane::Utils;

// A next level above MaxStageNum is held at MaxStageNum, so a player past the last stage keeps
// that stage's row. Callers must still check for nullptr.
const GoldOutputDefine* GoldProduceContrl::OutputOf(const PlayerConfig& player) {
    return DataManager::Instance().csvData.GetGoldOutputByID(std::min(player.NextLevel(), GlobalConstant::MaxStageNum));
}

int64_t GoldProduceContrl::GoldBetween(int64_t saveTime, int64_t now, int64_t speed) {
    if (speed <= 0 || now <= saveTime) return 0;
    // The times are subtracted as integers first: a float keeps about seven digits, so converting
    // each time on its own would lose the seconds between them. Example: 1800 seconds at speed 500
    // give 0.5 * 500 = 250; the cast below drops any fraction.
    const float gold = static_cast<float>(now - saveTime) / 3600.0f * static_cast<float>(speed);
    // Casting a float beyond the range of int64_t is undefined, so anything from 9.0e18 up is
    // replaced by the maximum before the cast. Written as a negated "less than", the test catches
    // NaN too.
    if (!(gold < 9.0e18f)) return INT64_MAX;
    return static_cast<int64_t>(gold);
}

// Without a row nothing counts as stored, whereas FullOfWarehouse treats the same case as full.
int64_t GoldProduceContrl::GetTempGolds(const PlayerConfig& player, int64_t now) {
    const GoldOutputDefine* row = OutputOf(player);
    return row ? GoldBetween(player.saveTime, now, row->ProductionSpeed) : 0;
}

void GoldProduceContrl::Awake() {
    // A panel left open by the last scene took the flag with it; this mine starts taking taps.
    canClick = true;
    mEvents.Listen(MsgType::ON_CLICK_WAREROOM, this, &GoldProduceContrl::OnGatherCurrency);
    mEvents.Listen(MsgType::RECEIVE_TIME_REWARD, this, &GoldProduceContrl::OnReceive);
    PlayerConfig& player = SaveManager::Instance().playerConfig;
    const int64_t now = Utils::timestamp();
    bool changed = player.RebaseTimes(now);
    // A zero saveTime means production has no starting point yet. Left at 0, GoldBetween would
    // count every hour since time zero as production.
    if (player.saveTime == 0) {
        player.saveTime = now;
        changed = true;
    }
    if (changed) SaveManager::Instance().SavePlayerCfg();
}

void GoldProduceContrl::Start() {
    tolvane::SoundManager::Instance().PlayMusicByName(GlobalConstant::main_city_bgm, true);
    // Made on the first frame, once the town is the active scene the farmers belong to.
    const PlayerConfig& player = SaveManager::Instance().playerConfig;
    // Lists all descendants of a holder, at any depth, but not the holder itself. Children are
    // pushed last to first so that they come off the stack in hierarchy order. An unset holder
    // leaves its list empty, which RandomPoint allows for.
    auto collect = [](engine::GameObject* holder, std::vector<engine::Transform*>& out) {
        if (!holder) return;
        std::vector<engine::Transform*> stack{&holder->transform()};
        while (!stack.empty()) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            if (t != &holder->transform()) out.push_back(t);
            for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
        }
    };
    collect(placeOfProduction.Get(), producePoints);
    collect(placeOfWarehouse.Get(), warehousePoints);
    collect(strollPoint.Get(), strollPoints);
    const GoldOutputDefine* row = OutputOf(player);
    // The warehouse grows with the player's progress: its model is the stage's row's, standing
    // where the model itself says.
    if (row) {
        if (const engine::GameObject* model = engine::Resources::LoadTemplate(kWarehouseFolder + row->WarehouseName))
            warehouse = engine::GameObject::Instantiate(model, nullptr);
        else
            engine::Log::Error("can not find this prefab :CreatWarehouse");
    }
    engine::Transform* parent = farmersParent ? &farmersParent.Get()->transform() : nullptr;
    // Row and parent are tested in the loop condition, so when either is missing the town simply
    // has no farmers.
    for (int i = 0; row && parent && i < row->FarmerCount; ++i) {
        engine::GameObject* go = Utils::CreateGameObjectWithName(kFarmer, parent);
        auto* farmer = go ? go->GetComponent<FarmerStateContrl>() : nullptr;
        if (!farmer) {
            engine::Log::Error("town: the farmer {} is missing", kFarmer);
            break;
        }
        // Farmers are spaced 2 units apart along x: the third (i = 2) stands 4 units from the
        // parent. The first point passed is also shifted by up to 10 units along z, the second
        // stays on the line.
        const engine::Vector3 along = parent->position() + engine::Vector3(2.0f * i, 0, 0);
        farmer->PlaceAt(along + engine::Vector3(0, 0, engine::Random::Range(-10.0f, 10.0f)), along);
        farmer->goldProduceContrl = this;
        if (auto* bag = farmer->goldBag.Get()) bag->SetActive(false);
        farmerStateCtrls.push_back(farmer);
    }
}

engine::Vector3 GoldProduceContrl::RandomPoint(PointType type) const {
    const std::vector<engine::Transform*>* list = type == PointType::producePoint ? &producePoints
                                                  : type == PointType::wareHouse   ? &warehousePoints
                                                                                   : nullptr;
    if (!list) {
        engine::Log::Error("exit erro pointType");
        return {0, 0, 0};
    }
    if (list->empty()) return {0, 0, 0};
    // Staying inside the list depends on the empty check above and on Range leaving out its upper
    // bound.
    return (*list)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list->size())))]->position();
}

bool GoldProduceContrl::FullOfWarehouse() const {
    const PlayerConfig& player = SaveManager::Instance().playerConfig;
    const GoldOutputDefine* row = OutputOf(player);
    // The stored amount is not capped, so it can pass the limit; hence "at least" and not "equal".
    return !row || GetTempGolds(player, Utils::timestamp()) >= row->StorageLimits;
}

void GoldProduceContrl::Update() {
    // A tap on the warehouse building itself, unless the finger came down on the menu.
    if (!canClick || !engine::Input::GetMouseButtonDown(0)) return;
    const engine::Vector2 at = engine::Input::mousePosition();
    if (engine::EventSystem::IsScreenPointOverUI(at)) return;
    engine::Camera* cam = engine::Camera::main();
    engine::RaycastHit hit;
    // The building is recognised by the tag of the object that was hit, not by the warehouse
    // pointer, so the model's hit object has to carry that tag.
    if (cam && engine::Physics::Raycast(cam->ScreenPointToRay(at), hit) && hit.gameObject &&
        hit.gameObject->CompareTag(kWarehouseTag))
        OnGatherCurrency();
}

void GoldProduceContrl::OnDestroy() {
    tolvane::SoundManager::Instance().Stop(GlobalConstant::main_city_bgm_off);
    mEvents.Clear();
    // Farmers hold a plain pointer back to this mine, so it is cleared before the mine goes.
    for (FarmerStateContrl* f : farmerStateCtrls) f->goldProduceContrl = nullptr;
    farmerStateCtrls.clear();
    warehouse = nullptr;  // a scene object: it goes with the town
    producePoints.clear();
    warehousePoints.clear();
    strollPoints.clear();
}

void GoldProduceContrl::OnGatherCurrency() {
    if (!canClick) return;
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    // The flag is cleared only after the panel was created. Cleared earlier, a failed creation
    // would leave taps blocked with no panel to collect from.
    if (!Utils::CreateGameObjectWithName(kReceivePanel, nullptr)) {
        engine::Log::Error("town: the collection panel {} is missing", kReceivePanel);
        return;
    }
    canClick = false;
}

void GoldProduceContrl::OnReceive() {
    engine::EventBus::Broadcast(MsgType::REFRESH_MAINMENU_GOLD);
    for (FarmerStateContrl* f : farmerStateCtrls) f->OnGatherGolds();
    canClick = true;
}
