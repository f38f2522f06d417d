// Shared scene for the unit tests: a ground with a navmesh, a stand-in battle and unit builders.
#pragma once

#include "app/GameComponents.h"
#include "data/DataManager.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/anim/VertexAnimationPlayer.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "support/EngineTest.h"
#include "units/IBattleField.h"
#include "units/SoldierController.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace fmtest {

/// The battle as the units see it: two lists, fixed formation positions, a record of removals.
class FakeBattle : public IBattleField {
public:
    // Borrowed pointers, open to the tests, which may read or replace the lists directly.
    std::vector<SoldierController*> knights, enemies;
    engine::Vector3 firstKnight{10, 0, 0}, endKnight{20, 0, 0};
    // wasDead is read at the moment of the call, so a test can later tell a death from a plain
    // removal.
    struct Removal {
        SoldierController* unit;
        std::int32_t gold;
        bool wasDead;
    };
    std::vector<Removal> removed;

    // isEnemy is the side of the one who asks: an enemy passes true and gets the knights.
    const std::vector<SoldierController*>& GetOtherSideList(bool isEnemy) const override { return isEnemy ? knights : enemies; }
    void AddSoldier(SoldierController* unit) override { (unit->IsEnemy() ? enemies : knights).push_back(unit); }
    // The call is recorded even if the unit is in neither list. Erasing changes the list that
    // GetOtherSideList hands out by reference, so a caller looping over it must not hold iterators
    // across a removal.
    void RemoveSoldier(SoldierController* unit, std::int32_t killMoney) override {
        removed.push_back({unit, killMoney, unit->IsDead});
        auto& list = unit->IsEnemy() ? enemies : knights;
        list.erase(std::remove(list.begin(), list.end(), unit), list.end());
    }
    engine::Vector3 GetFirstKnightPos() const override { return firstKnight; }
    engine::Vector3 GetEndKnightPos() const override { return endKnight; }
    // Uses the formation position of the first listed enemy, not where it stands now; an empty
    // list gives the origin.
    engine::Vector3 GetFirstEnemyPos() const override { return enemies.empty() ? engine::Vector3(0) : enemies.front()->FormationPos; }
    engine::Vector3 GetEndEnemyPos() const override { return enemies.empty() ? engine::Vector3(0) : enemies.back()->FormationPos; }
    engine::Vector3 CalculateEnemyCenterPos() const override { return engine::Vector3(0); }
    engine::Vector3 CalculateKnightCenterPos() const override { return engine::Vector3(0); }
    std::int32_t StageLevel() const override { return stage; }
    std::int32_t stage = 1;
    /// The unit joins as the battle's units do (it needs this battle from its InitData).
    void Add(SoldierController* u) { u->JoinBattle(); }
};

class UnitTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterGameComponents();
        // The event bus and the tables are shared between tests, so they are emptied here and
        // again in TearDown.
        engine::EventBus::Reset();
        DataManager::Instance().csvData.Clear();
        // A box 1 high centred at -0.5 puts the walking surface at y 0, reaching 40 from the
        // origin along x and z. It has to exist before the navmesh is built.
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        ground->setLayer(engine::Layers::Ground);
        ground->transform().setPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {80, 1, 80};
        engine::NavMesh::Build();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::NavMesh::Clear();
        DataManager::Instance().csvData.Clear();
        engine::EventBus::Reset();
    }

    // Tests place their units by these numbers, above all the reach of 1.5 and the eye range of 6,
    // so a changed default moves their limits.
    static SoldierData Stats(bool enemy, std::int32_t hp = 100, std::int32_t atk = 10, std::int32_t def = 0, float range = 1.5f) {
        SoldierData d;
        d.isEnemy = enemy;
        d.maxHp = hp;
        d.atk = atk;
        d.def = def;
        d.attackRange = range;
        d.moveSpeed = 4;
        d.eyeRange = 6;
        d.originScale = 1;
        d.hpBarHeight = 2;
        d.nameAlise = enemy ? "Orc_" : "Knight_";
        d.kind = SoldierKindType::Infantry;
        d.killMoney = enemy ? 7 : 0;
        return d;
    }

    /// A unit with an agent and a small clip set, given its stats; enemies are not born.
    SoldierController* Unit(const SoldierData& d, const engine::Vector3& at, IBattleField* battle = nullptr, bool withAgent = true) {
        // The unit is not entered in the battle; the test calls battle.Add when others should find
        // it.
        engine::GameObject* go = engine::GameObject::Create(d.isEnemy ? "Enemy" : "Knight");
        go->transform().setPosition(at);
        if (withAgent) {
            auto* a = go->AddComponent<engine::NavMeshAgent>();
            a->radius = 0.3f;
            a->acceleration = 40;
        }
        auto* u = go->AddComponent<SoldierController>();
        u->InitData(d, battle, false, engine::Vector3(0));
        return u;
    }

    /// Adds a row to a table and to its lookup.
    template <class R, class Index>
    static void AddRow(std::vector<std::shared_ptr<R>>& table, Index& index, const R& row) {
        // Table and lookup share one copy of the row. A repeated ID adds a second table row and
        // points the lookup at the newer one.
        auto p = std::make_shared<R>(row);
        table.push_back(p);
        index[row.ID] = p;
    }

    // Fixture members are destroyed after TearDown, so units can still reach the battle while the
    // scene is taken down.
    FakeBattle battle;
};

}  // namespace fmtest
