#include "battle/AllyController.h"

#include "battle/BattleController.h"
#include "battle/BattleSupport.h"
#include "data/DataManager.h"
#include "data/PlayerConfig.h"
#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "units/SoldierController.h"

using engine::EventBus;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using tolvane::MsgType;

namespace {

PlayerConfig& Player() { return BattleSupport::Player(); }
void SavePlayer() { BattleSupport::SavePlayer(); }

}  // namespace

AllyController::AllyController() = default;

void AllyController::InitData(int gridIndex, int index2D, const Vector3& restPos, BattleController* battle) {
    Grid3dIndex = gridIndex;
    GridIndex = index2D;
    mOriginalPos = restPos;
    mBattle = battle;
    transform().setRotation(engine::Quat::Euler(0, -90, 0));
    transform().setPosition(restPos);
}

std::vector<Vector2> AllyController::FormationPattern(int n) {
    static const std::vector<Vector2> six{{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}};
    switch (n) {
        case 1: return {{0, 0}};
        case 2: return {{-1, 0}, {1, 0}};
        case 3: return {{-1, 1}, {0, -1}, {1, 1}};
        case 4: return {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        case 5: return {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}};
        case 6: return six;
        case 7: {
            auto p = six;
            p.push_back({0, 0});
            return p;
        }
        case 8:
        case 9: {
            auto p = six;
            p.push_back({-1, 0});
            p.push_back({1, 0});
            if (n == 9) p.push_back({0, 0});
            return p;
        }
        default: return {};
    }
}

bool AllyController::SetAllyFormation(const std::vector<GameObject*>& models) {
    const std::vector<Vector2> p = FormationPattern(static_cast<int>(models.size()));
    if (p.empty()) {
        engine::Log::Error("allyController SetAllyFormation go Array index is error switch default");
        return false;
    }
    // A single model keeps the position it was given.
    if (models.size() == 1) return true;
    for (size_t i = 0; i < models.size(); ++i)
        if (models[i]) models[i]->transform().setLocalPosition(Vector3(p[i].x, mHeightY, p[i].y));
    return true;
}

std::vector<GameObject*> AllyController::models() const {
    std::vector<GameObject*> out;
    out.reserve(mTmpGoArray.size());
    for (const auto& r : mTmpGoArray) out.push_back(r.Get());
    return out;
}

bool AllyController::SetAllyInfo(const KnightArmyDefine& R) {
    CanMerge = R.LevelUpId > 0;
    soldierID = R.ID;
    mArmyNum = R.ArmyNum;
    RecycleGold = R.RecycleMoney;

    GameObject* tpl = engine::Resources::LoadTemplate("Prefabs/Character/" + R.ModelPrefab);
    mTmpGoArray.assign(static_cast<size_t>(std::max(0, R.ArmyNum)), nullptr);
    BattleController* battle = mBattle.Get();
    bool ok = false;
    for (auto& slot : mTmpGoArray) {
        GameObject* go = BattleSupport::CreateObject(tpl, &transform());
        if (!go) continue;
        go->transform().setLocalPosition(mSoldierPos);
        go->transform().setLocalScale(Vector3(R.ScaleNum));
        if (auto* sc = go->GetComponent<SoldierController>(); sc && battle) {
            sc->InitData(SoldierData::PlayerArmyData(R), battle, false, Vector3(0));
            sc->DisableSoldier();
            if (Grid3dIndex >= 0) sc->JoinBattle();
            ok = true;
        }
        slot = go;
    }
    SetAllyFormation(models());
    return ok;
}

void AllyController::SelectedAlly() { transform().setPosition(mOriginalPos + Vector3(0, mOffsetY, 0)); }

void AllyController::Moving(const Vector3& p) { transform().setPosition(Vector3(p.x, mOffsetY, p.z)); }

void AllyController::RecoverAlly() {
    if (Grid3dIndex < 0) {
        GameObject::Destroy(gameObject());
        return;
    }
    transform().setPosition(mOriginalPos);
}

void AllyController::HideDragAlly() {
    transform().setPosition(mOriginalPos);
    gameObject()->SetActive(false);
}

void AllyController::Clear() {
    if (Grid3dIndex < 0) {
        GameObject::Destroy(gameObject());
        return;
    }
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    soldierID = 0;
    mArmyNum = 0;
    RecycleGold = 0;
    CanMerge = false;
    for (auto it = mTmpGoArray.rbegin(); it != mTmpGoArray.rend(); ++it) {
        GameObject* go = it->Get();
        if (!go) continue;
        if (auto* sc = go->GetComponent<SoldierController>()) {
            sc->IsDead = true;
            sc->LeaveBattle(0);
        }
        GameObject::Destroy(go);
    }
    mTmpGoArray.clear();
}

void AllyController::SaveCell(const KnightArmyDefine& R) {
    Player().AddArmy(Grid3dIndex, R.ID, R.ArmyNum);
    SavePlayer();
}

bool AllyController::ExchangeAlly(AllyController* D, bool W) {
    if (!D) return true;
    const int64_t id = soldierID;
    const auto* rec = id > 0 ? BattleSupport::KnightArmy(id) : nullptr;
    const auto* next = D->soldierID == id && CanMerge && rec && rec->LevelUpId > 0 ? BattleSupport::KnightArmy(rec->LevelUpId) : nullptr;
    if (D->soldierID == id && CanMerge && rec && rec->LevelUpId > 0 && !next)
        // Merging into a unit the tables do not have would lose both squads: they only swap places.
        engine::Log::Error("merge refused: unit {} levels up to {}, which the unit table does not have", id, rec->LevelUpId);
    if (next) {
        D->Clear();
        Clear();
        Player().ClearArmy(D->Grid3dIndex);
        Player().ClearArmy(Grid3dIndex);
        SetAllyInfo(*next);
        Player().AddArmy(Grid3dIndex, next->ID, next->ArmyNum);
        SavePlayer();
        BattleSupport::ReportArmyLevelUp(rec->LevelUpId);
        if (W) EventBus::Broadcast(MsgType::CAMP_DELETE_SOLDIER);
        return false;
    }

    const auto* A = BattleSupport::KnightArmy(D->soldierID);
    const int dIndex = D->Grid3dIndex;
    D->Clear();
    if (dIndex >= 0) {
        if (id > 0) {
            Clear();
            if (rec) D->SetAllyInfo(*rec);
        }
        if (A) SetAllyInfo(*A);
        Player().ExchangeArmy(dIndex, Grid3dIndex);
        SavePlayer();
        return true;
    }

    // A camp unit carried by a temporary cell.
    if (id > 0) {
        Clear();
        if (W) EventBus::Broadcast(MsgType::CAMP_REPLACE_SOLDIER, id);
        if (A) {
            SetAllyInfo(*A);
            SaveCell(*A);
        }
    } else if (W && A) {
        EventBus::Broadcast(MsgType::BUY_SOLDIER, A->ID, Grid3dIndex);
        // The camp gives its unit up only when it stands here now: a refused placement keeps it.
        if (soldierID == A->ID) EventBus::Broadcast(MsgType::CAMP_DELETE_SOLDIER);
    }
    return true;
}

void AllyController::ExchangeAllyWithUI(int64_t s) {
    if (IsEmpty()) return;
    Clear();
    if (const auto* R = BattleSupport::KnightArmy(s)) {
        SetAllyInfo(*R);
        SaveCell(*R);
    }
}

void AllyController::RecycleAlly() {
    if (Grid3dIndex < 0) {
        EventBus::Broadcast(MsgType::CAMP_DELETE_SOLDIER);
    } else {
        Player().ClearArmy(Grid3dIndex);
        SavePlayer();
    }
    if (const auto* R = BattleSupport::KnightArmy(soldierID)) {
        Player().AddGold(R->RecycleMoney);
        SavePlayer();
    }
    EventBus::Broadcast(MsgType::REFRESH_GOLD);
    const bool grid = Grid3dIndex >= 0;
    Clear();
    if (grid) transform().setPosition(mOriginalPos);
}

int AllyController::GetQualityLv() const {
    if (IsEmpty()) return -1;
    const auto* R = BattleSupport::KnightArmy(soldierID);
    return R ? R->QualityLv : -1;
}

void AllyController::Destroy() {
    mBattle.Reset();
    for (auto it = mTmpGoArray.rbegin(); it != mTmpGoArray.rend(); ++it)
        if (GameObject* go = it->Get()) GameObject::Destroy(go);
    mTmpGoArray.clear();
    GameObject::Destroy(gameObject());
}
