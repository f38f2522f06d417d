// Process-wide constants of the game's rules and layout, and the fixed texts many parts use by name.
#pragma once

#include <string>

class GlobalConstant {
public:
    static constexpr float VictoryTime = 2.0f;           // seconds
    static constexpr int MaxStageNum = 80;               // designed stages; later ones come from the random-stage table
    static constexpr int PlayerMaxGird = 5;              // side of the formation grid (25 cells)
    static constexpr int DefaultSoldierID = 1;           // starting army and first owned card
    static constexpr int TotalCardsCount = 7;            // length of unlockCards
    static constexpr float MinSkillDelayOffset = 0.5f;   // seconds added to a skill launch, lower bound
    static constexpr float MaxSkillDelayOffset = 1.5f;   // upper bound
    static constexpr int MaxBoxOpenCount = 19;           // upper bound of boxOpenCount
    static constexpr float MaxCampMoveUpY = 560.0f;      // camp panel rise, canvas units before the aspect factor
    static constexpr float MaxCampBtnMoveUpY = 630.0f;   // camp button rise, canvas units
    static constexpr int MaxCampNumber = 20;             // camp cells
    static constexpr int CampUnlockNumber = 20;          // camp cells unlocked at start
    static constexpr float WalkingOutSpeed = 10.0f;      // enemies leaving the castle
    static constexpr float CameraFollowSpeed = 0.5f;     // camera follow factor
    static constexpr float DismissDistance = 3.0f;       // spread of walking-out enemies
    static constexpr float DropPointMaxWidth = 20.0f;    // width of projectile drop points

    // Texts, set in this order before main runs. "Sound/..." are clip resource paths; the bare names
    // ("battleKill", ...) are the clip names used to stop a playing clip. "{0}" is filled by the caller.
    static const std::string Scene_main_city;
    static const std::string battle_lose;
    static const std::string battle_win;
    static const std::string battle_start;
    static const std::string ui_click;
    static const std::string take_out_card;
    static const std::string set_soldier;
    static const std::string merge_soldier;
    static const std::string battle_bgm;
    static const std::string battle_kill;
    static const std::string battle_kill_off;
    static const std::string main_city_bgm;
    static const std::string battle_bgm_off;
    static const std::string main_city_bgm_off;
    static const std::string logo_BGM;
    static const std::string recycel_soldier;
    static const std::string goldBreakout;
    static const std::string goldFly;
    static const std::string newCardUnlock;
    static const std::string newCardFly;
    static const std::string chestCardFly;
    static const std::string chestCardCollect;
    static const std::string mainChestObtain;
    static const std::string mainChestFly;
    static const std::string openCastleDoor;
    static const std::string walkInLine;
    static const std::string walkInLine_off;
    static const std::string AtkName;
    static const std::string SoldierDead_Knight;
    static const std::string SoldierDead_Enemy;
    static const std::string BloodExplosion;
    static const std::string EnemyTag;
    static const std::string KnightTag;
    static const std::string AnimRun;
    static const std::string AnimAtk;
    static const std::string AnimVictory;
    static const std::string AnimIdle;
    static const std::string PromptMerge_Knight;
    static const std::string LevelUp_Knight;
    static const std::string Create_Knight;
    static const std::string Show_Knight_Info;
    static const std::string ARMY_ICON_ATLA;
    static const std::string STAGE_TYPE_ICON_GOLD;
    static const std::string STAGE_TYPE_ICON_BOX;
    static const std::string STAGE_TYPE_ICON_GRID;
    static const std::string HeadIconPrefex;
    static const std::string HeadKindPrefex;
    static const std::string SKILL_UNLOCK_INFO;
    static const std::string LayerName_Ground;
    static const std::string LayerName_Wall;
    static const std::string LayerName_DeathArea;
    static const std::string PrefabMapResPath;
};
