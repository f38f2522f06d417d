// The battle's set-up: cells, backgrounds, the recycle area, the saved army and the enemies.
#include "battle/BattleSetUp.h"

#include "battle/AllyController.h"
#include "battle/BattleController.h"
#include "battle/BattleSupport.h"
#include "battle/EnemyWalkOut.h"
#include "data/BattleStageDefine.h"
#include "data/EnemyArmyDefine.h"
#include "data/KnightArmyDefine.h"
#include "data/PlayerConfig.h"
#include "data/RandomStageDefine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "units/SoldierController.h"

#include <algorithm>
#include <cstdlib>

using engine::GameObject;
using engine::Vector3;

namespace {

// "x;y;z" as three floats; false when the text is not three numbers.
bool ParseBornPos(const std::string& text, Vector3& out) {
    float v[3];
    size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        // The first two pieces must each end at a ';', while the third runs to the end of the
        // text. For "3;0;-7" the pieces start at 0, 2 and 4.
        const size_t to = i < 2 ? text.find(';', from) : text.size();
        if (to == std::string::npos) return false;
        std::string piece = text.substr(from, to - from);
        char* end = nullptr;
        v[i] = std::strtof(piece.c_str(), &end);
        // strtof leaves end at the start of the piece when it finds no number there, so the empty
        // middle piece of "1;;3" fails the whole text.
        if (end == piece.c_str()) return false;
        from = to + 1;
    }
    // Written only after all three pieces have parsed, so a failed call leaves out as the caller
    // had it.
    out = Vector3(v[0], v[1], v[2]);
    return true;
}

// A null object, an empty path or a material that does not load leaves the current look in place.
// Otherwise one shared material goes on each mesh renderer found.
void SetMaterial(GameObject* go, const std::string& path) {
    if (!go || path.empty()) return;
    auto mat = engine::Resources::Load<engine::Material>(path);
    if (!mat) return;
    for (auto* r : go->GetComponentsInChildren<engine::MeshRenderer>(true)) r->setSharedMaterial(mat);
}

}  // namespace

// Clearing comes before the early return, so a null stage or one without a team fight keeps no
// gates from an earlier call. SpawnAllEnemies picks gates by index, so this must run first. A
// rejected text closes the gap: if the second of three is malformed, the third becomes gate 1.
void BattleSetUp::ReadBornPoints(const BattleStageDefine* stage) {
    mEnemyBornPos.clear();
    if (!stage || stage->TeamFightTime <= 0) return;
    for (const std::string& s : stage->EnemyBornPos) {
        Vector3 p;
        if (ParseBornPos(s, p)) mEnemyBornPos.push_back(p);
        else engine::Log::Error("stage {} EnemyBornPos '{}' is not x;y;z", stage->ID, s);
    }
}

// The index is not checked here; the caller must keep it inside the grid. Without a knightSpawn
// object the cell is created with no parent.
void BattleSetUp::CreatePlacedCell(int index) {
    engine::GameObject* parent = mBattle.knightSpawn.Get();
    GameObject* go = GameObject::Create("AllyCell" + std::to_string(index), parent ? &parent->transform() : nullptr);
    auto* cell = go->AddComponent<AllyController>();
    cell->InitData(index, -1, mBattle.grid().GridIndexToPosition(index), &mBattle);
    mAllyCells[static_cast<size_t>(index)] = cell;
}

void BattleSetUp::CreateKnightFormationBg() {
    GameObject* tpl = engine::Resources::LoadTemplate("Prefabs/Model/FormationBg");
    engine::GameObject* bgRoot = mBattle.knightCellBgTran.Get();
    engine::Transform* bgParent = bgRoot ? &bgRoot->transform() : nullptr;
    constexpr int n = BattleController::mGridSize;
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            // Cells are numbered row by row, so column 2 of row 1 is 2 + mGridSize. The saved
            // army, the locks and both arrays use this same number.
            const int index = col + row * n;
            // The cell is made before the ground probe, so missing ground or a missing template
            // costs only the background and never the cell itself.
            CreatePlacedCell(index);
            auto hit = KnightGrid::GroundUnder(mBattle.grid().ProbePoint(index));
            if (!hit || !tpl) continue;
            GameObject* bg = GameObject::Instantiate(tpl, bgParent);
            // 0.4 is a lower limit on the height, not an offset: ground at 0.1 puts the tile at
            // 0.4, and ground at 0.9 leaves it at 0.9.
            bg->transform().setPosition(Vector3(hit->x, std::max(hit->y, 0.4f), hit->z));
            bg->transform().setLocalScale(Vector3(3.75f, 0.1f, 3.75f));
            mKnightGridBgs[static_cast<size_t>(index)] = bg;
            if (BattleSupport::Player().IsLock(index)) SetMaterial(bg, mBattle.mat_Unlcok);
        }
    }
    CreateRecycleArea();
}

void BattleSetUp::CreateRecycleArea() {
    auto hit = KnightGrid::GroundUnder(mBattle.grid().RecycleProbePoint());
    // A failed probe also leaves tpl null, so the single test below covers both cases and
    // guarantees that *hit holds a point further down.
    GameObject* tpl = hit ? engine::Resources::LoadTemplate("Prefabs/Model/RecycleBg") : nullptr;
    if (!tpl) return;
    engine::GameObject* bgRoot = mBattle.knightCellBgTran.Get();
    GameObject* area = GameObject::Instantiate(tpl, bgRoot ? &bgRoot->transform() : nullptr);
    // Here 0.4 is added to the ground height, unlike the cell backgrounds: ground at 0.1 puts the
    // area at 0.5.
    area->transform().setPosition(*hit + Vector3(0, 0.4f, 0));
    area->transform().setLocalScale(Vector3(3.75f, 0.1f, 18.75f));
    area->SetActive(false);
    mRecycleArea = area;
}

AllyController* BattleSetUp::AllyCell(int index) const {
    if (index < 0 || index >= KnightGrid::kCellCount) return nullptr;
    return mAllyCells[static_cast<size_t>(index)].Get();
}

// Null for an index off the grid, for a cell whose probe found no ground, and after
// ReleaseCellBackgrounds, so callers must test the result.
GameObject* BattleSetUp::KnightGridBg(int index) const {
    if (index < 0 || index >= KnightGrid::kCellCount) return nullptr;
    return mKnightGridBgs[static_cast<size_t>(index)].Get();
}

void BattleSetUp::ShowCellBackground(int index, bool locked) {
    if (GameObject* bg = KnightGridBg(index)) SetMaterial(bg, locked ? mBattle.mat_Unlcok : mBattle.mat_normal);
}

// The saved list and the grid may differ in length, and the loop stops at the shorter of the two.
// An ID of zero or less marks an empty cell and is passed over without a log line.
void BattleSetUp::LoadKnightFormation() {
    const auto& cells = BattleSupport::Player().armyCells;
    for (int i = 0; i < static_cast<int>(cells.size()) && i < KnightGrid::kCellCount; ++i) {
        const int64_t id = cells[static_cast<size_t>(i)].armyID;
        if (id <= 0) continue;
        if (const KnightArmyDefine* rec = BattleSupport::KnightArmy(id)) mBattle.PlaceSoldier(i, *rec);
        else engine::Log::Error("saved formation cell {} holds unit {}, which the tables do not know", i, id);
    }
}

// The random list is consulted only when there is no stage record; a stage with an empty file name
// stays without a formation. In that case mEnemyGrid is left untouched, because Load is not
// called.
void BattleSetUp::LoadEnemyFormation() {
    std::string name;
    if (const BattleStageDefine* stage = mBattle.stageData()) {
        name = stage->FormationFileName;
    } else if (const RandomStageDefine* rs = BattleSupport::FirstRandomStage(); rs && !rs->FormationFileName.empty()) {
        const int n = static_cast<int>(rs->FormationFileName.size());
        name = rs->FormationFileName[static_cast<size_t>(engine::Random::Range(0, n))];
    }
    mEnemyFormationName = name;
    if (name.empty()) return;
    mEnemyGrid.Load(name);
}

// The zero vector stands for "no gate". SpawnOneEnemy compares against the same value to choose
// between gate and formation place, so the two must stay in step.
Vector3 BattleSetUp::GetEnemyBornPos(int k) const {
    const int i = EnemyWalkOut::BornPointIndex(k, static_cast<int>(mEnemyBornPos.size()));
    return i < 0 ? Vector3(0) : mEnemyBornPos[static_cast<size_t>(i)];
}

void BattleSetUp::SpawnAllEnemies() {
    constexpr float scale = BattleController::mEnemyGridScaleSize;
    constexpr float y = BattleController::mSoldierY;
    const int n = mEnemyGrid.size();
    engine::GameObject* spawn = mBattle.enemyArmySpawn.Get();
    const Vector3 p = spawn ? spawn->transform().position() : Vector3(0);
    // Columns spread along z from half the grid's width above the spawn point, and rows step
    // towards smaller x from the spawn point itself. With n = 4 and a scale of s, the columns lie
    // at p.z + 2s, + s, 0 and - s.
    const Vector3 origin(p.x, y, p.z + n * 0.5f * scale);
    int k = 0;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const int64_t id = mEnemyGrid.At(r, c);
            if (id <= 0) continue;
            const EnemyArmyDefine* rec = BattleSupport::EnemyArmy(id);
            if (!rec) continue;
            const Vector3 probe(origin.x - scale * r, y, origin.z - scale * c);
            SpawnOneEnemy(probe, *rec, GetEnemyBornPos(k));
            // Empty cells and unknown units are skipped before this point, so they use up no gate
            // number.
            ++k;
        }
    }
    const BattleStageDefine* stage = mBattle.stageData();
    if (!stage || stage->TeamFightTime <= 0) return;
    const auto& enemies = mBattle.GetEnemyArmy();
    const int count = static_cast<int>(enemies.size());
    // This pass reads the finished enemy list, so it has to follow the spawning loop. Each group
    // is an inclusive range of list positions.
    for (auto [first, last] : EnemyWalkOut::DismissGroups(count, static_cast<int>(mEnemyBornPos.size()))) {
        // The shared column is the smallest formation x of the group, capped at zero by this start
        // value: -6, -9 and -7 give -9, while 2 and 3 give 0.
        float x = 0;
        for (int i = first; i <= last; ++i) x = std::min(x, enemies[static_cast<size_t>(i)]->FormationPos.x);
        for (int i = first; i <= last; ++i) enemies[static_cast<size_t>(i)]->SetDismissPos(x);
    }
}

bool BattleSetUp::SpawnOneEnemy(const Vector3& probe, const EnemyArmyDefine& rec, const Vector3& born) {
    auto hit = KnightGrid::GroundUnder(probe);
    if (!hit) return false;
    GameObject* tpl = engine::Resources::LoadTemplate("Prefabs/Character/" + rec.ModelPrefab);
    engine::GameObject* spawn = mBattle.enemyArmySpawn.Get();
    GameObject* go = BattleSupport::CreateObject(tpl, spawn ? &spawn->transform() : nullptr);
    if (!go) return false;
    const float y = std::max(hit->y, 0.2f);
    const Vector3 formation(hit->x, y, hit->z);
    const bool isBorn = born != Vector3(0);
    go->transform().setPosition(isBorn ? born : formation);
    go->transform().setRotation(engine::Quat::Euler(0, 90, 0));
    go->transform().setLocalScale(Vector3(rec.ScaleNum));
    auto* sc = go->GetComponent<SoldierController>();
    if (!sc) return false;
    // The formation place is passed even when the unit starts at a gate, since its transform then
    // holds the gate's position instead.
    sc->InitData(SoldierData::EnemyArmyData(rec), &mBattle, isBorn, formation);
    sc->DisableSoldier();
    sc->JoinBattle();
    return true;
}

// Only the tiles are destroyed; the parent object merely loses its reference. Resetting each entry
// makes a second call harmless and turns later ShowCellBackground calls into no-ops.
void BattleSetUp::ReleaseCellBackgrounds() {
    for (int i = KnightGrid::kCellCount - 1; i >= 0; --i) {
        if (GameObject* bg = mKnightGridBgs[static_cast<size_t>(i)].Get()) GameObject::Destroy(bg);
        mKnightGridBgs[static_cast<size_t>(i)].Reset();
    }
    mBattle.knightCellBgTran.Reset();
}

// A cell that is already gone gives null and is skipped, and its entry is still reset, so AllyCell
// returns null for each index afterwards.
void BattleSetUp::DestroyCells() {
    for (int i = KnightGrid::kCellCount - 1; i >= 0; --i) {
        if (AllyController* c = mAllyCells[static_cast<size_t>(i)].Get()) c->Destroy();
        mAllyCells[static_cast<size_t>(i)].Reset();
    }
}
