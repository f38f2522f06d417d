// The battle's one door to the game's state and services: tables, the player's save, reporting,
// object creation, effects, sounds and tips.
#pragma once

#include "platform/GameObject.h"

#include <cstdint>
#include <functional>
#include <string>

class BattleStageDefine;
class EnemyArmyDefine;
class KnightArmyDefine;
class PlayerConfig;
class RandomStageDefine;
class StrikeJumpDefine;
class CallMonsterDefine;
namespace engine {
class Image;
}

class BattleSupport {
public:
    /// Table records by ID; nullptr when absent (the table logger has the line).
    static const KnightArmyDefine* KnightArmy(int64_t id);
    static const EnemyArmyDefine* EnemyArmy(int64_t id);
    static const BattleStageDefine* BattleStage(int64_t id);
    static const StrikeJumpDefine* StrikeJump(int64_t id);
    static const CallMonsterDefine* CallMonster(int64_t id);
    /// The first random-stage record, nullptr when the table is empty.
    static const RandomStageDefine* FirstRandomStage();

    /// The player's record, changed in place; SavePlayer() writes it.
    static PlayerConfig& Player();
    /// Writes the player's record; false (with an error line) when it did not reach storage.
    static bool SavePlayer();
    /// Reads the save when nothing has yet (a battle scene opened directly).
    static void OpenSave();
    /// Counts a unit card as owned (in the global record, written with it).
    static void AddUnlockCard(int64_t unitId);

    /// Analytics of a stage: its start, its end, and the stages won after a victory.
    static void ReportMissionBegin(int32_t stage);
    static void ReportMissionCompleted(int32_t stage);
    static void ReportMissionFailed(int32_t stage);
    static void ReportAccountLevel(int32_t stagesWon);
    /// Analytics of a merge: the unit two of the merged ones became.
    static void ReportArmyLevelUp(int64_t levelUpId);
    /// Analytics of an event ("TakeOut_Card"), with the parameter `flag` set to "1" when one is given.
    static void ReportEvent(const std::string& name, const std::string& flag = {});

    /// A new instance of a template under a parent at local zero, scale one, no rotation; nullptr
    /// (logged) without a template.
    static engine::GameObject* CreateObject(const engine::GameObject* tpl, engine::Transform* parent);
    /// Plays an effect template at a world position for `seconds` (0: as long as its emitters run).
    static void PlayEffect(const engine::GameObject* tpl, const engine::Vector3& pos, float seconds = 0);
    /// Plays the effect at a resource path on an object (it follows the object); nothing without one.
    static void PlayEffectUnder(const std::string& path, engine::GameObject* attach, float seconds = 0);

    static void PlayMusic(const std::string& path, bool loop);
    static void PlaySound(const std::string& path, bool loop = false);
    static void StopSound(const std::string& name);

    /// The floating message of the battle screen. The screen installs its handler; until then the
    /// message goes to the log.
    static void ShowTip(const std::string& text);
    /// A sprite of the unit icon atlas on an image; false, quietly, while the game has no such atlas.
    static bool LoadArmyIcon(const std::string& spriteName, engine::Image* image);
    /// Every image below `root` whose sprite has a nine-slice border draws sliced (layout files
    /// cannot name an image's type: their "type" key is the component's).
    static void SliceFramedImages(engine::GameObject* root);
    static void SetTipHandler(std::function<void(const std::string&)> handler);
};
