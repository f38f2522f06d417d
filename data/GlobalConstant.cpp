// The fixed texts, defined in declaration order so they are set in that order.
#include "data/GlobalConstant.h"

#include "platform/Translation.h"

// Defines the texts that other code uses to name scenes, sound clips, effect prefabs, animations,
// tags, layers and icons. They are namespace-scope objects built at run time, in order within this
// one translation unit. C++ does not fix their order against dynamically initialised objects
// elsewhere, so a static initialiser in another source file must not read them. A lookup by one of
// these texts depends on its exact spelling and letter case.
const std::string GlobalConstant::Scene_main_city = "MainCity";
const std::string GlobalConstant::battle_lose = "Sound/battleLose";
const std::string GlobalConstant::battle_win = "Sound/battleWin";
const std::string GlobalConstant::battle_start = "Sound/battleStart";
const std::string GlobalConstant::ui_click = "Sound/uiClick";
// The constant's name and its clip name differ here, as they do for `recycel_soldier`, so search
// by the text when tracing a sound.
const std::string GlobalConstant::take_out_card = "Sound/card_obtain";
const std::string GlobalConstant::set_soldier = "Sound/setSoldier";
const std::string GlobalConstant::merge_soldier = "Sound/mergeSoldier";
const std::string GlobalConstant::battle_bgm = "Sound/battleBGM";
const std::string GlobalConstant::battle_kill = "Sound/battleKill";
// Equals the last part of the `battle_kill` path; change the two together, or stopping the clip
// would look for another name.
const std::string GlobalConstant::battle_kill_off = "battleKill";
const std::string GlobalConstant::main_city_bgm = "Sound/mainCityBGM";
const std::string GlobalConstant::battle_bgm_off = "battleBGM";
const std::string GlobalConstant::main_city_bgm_off = "mainCityBGM";
const std::string GlobalConstant::logo_BGM = "Sound/logoBGM";
const std::string GlobalConstant::recycel_soldier = "Sound/deleteSoldier";
const std::string GlobalConstant::goldBreakout = "Sound/goldBreakout";
const std::string GlobalConstant::goldFly = "Sound/goldFly";
const std::string GlobalConstant::newCardUnlock = "Sound/newcardUnlock";
const std::string GlobalConstant::newCardFly = "Sound/newcardFly";
const std::string GlobalConstant::chestCardFly = "Sound/chestCardFly";
const std::string GlobalConstant::chestCardCollect = "Sound/chestCardcollect";
const std::string GlobalConstant::mainChestObtain = "Sound/mainChestobtain";
const std::string GlobalConstant::mainChestFly = "Sound/mainChestfly";
const std::string GlobalConstant::openCastleDoor = "Sound/openCastleDoor";
const std::string GlobalConstant::walkInLine = "Sound/walkInLine";
// Pairs with `walkInLine` in the same way: the path without "Sound/".
const std::string GlobalConstant::walkInLine_off = "walkInLine";
const std::string GlobalConstant::AtkName = "attack";
const std::string GlobalConstant::SoldierDead_Knight = "Prefabs/Effects/FX_DEAD_Destroyed_Knight";
const std::string GlobalConstant::SoldierDead_Enemy = "Prefabs/Effects/FX_DEAD_Destroyed_Enemy";
const std::string GlobalConstant::BloodExplosion = "Prefabs/Effects/FX_BloodExplosion";
const std::string GlobalConstant::EnemyTag = "Enemy";
const std::string GlobalConstant::KnightTag = "Knight";
// A caller's prefix of "a_" turns this into "a_run", and an empty prefix leaves "run".
const std::string GlobalConstant::AnimRun = "{0}run";
const std::string GlobalConstant::AnimAtk = "{0}attack";
const std::string GlobalConstant::AnimVictory = "{0}victory";
const std::string GlobalConstant::AnimIdle = "{0}idle";
const std::string GlobalConstant::PromptMerge_Knight = "Prefabs/Effects/FX_Synthesis";
const std::string GlobalConstant::LevelUp_Knight = "Prefabs/Effects/FX_CG_shengji";
const std::string GlobalConstant::Create_Knight = "Prefabs/Effects/FX_SmokeClouds";
const std::string GlobalConstant::Show_Knight_Info = "Prefabs/Effects/FX_ui_Flop";
const std::string GlobalConstant::ARMY_ICON_ATLA = "ArmyIconAtlas";
const std::string GlobalConstant::STAGE_TYPE_ICON_GOLD = "tip_icon_gold";
const std::string GlobalConstant::STAGE_TYPE_ICON_BOX = "tip_icon_box";
const std::string GlobalConstant::STAGE_TYPE_ICON_GRID = "tip_icon_grid";
// Ends in an underscore so that the rest of the name can follow: "head_" and "3" make "head_3".
const std::string GlobalConstant::HeadIconPrefex = "head_";
// Also begins with "head_", so a test for that shorter prefix matches these names too.
const std::string GlobalConstant::HeadKindPrefex = "head_kind_";
// By gettext convention `N_` marks a text for extraction without translating it, so the constant
// stays English and is translated where it is shown. The 5 is plain text and follows no rule
// value.
const std::string GlobalConstant::SKILL_UNLOCK_INFO = N_("Level 5 Unlock");
const std::string GlobalConstant::LayerName_Ground = "Ground";
const std::string GlobalConstant::LayerName_Wall = "Wall";
const std::string GlobalConstant::LayerName_DeathArea = "DeathArea";
// Filling in "7" gives "Prefabs/Map/7".
const std::string GlobalConstant::PrefabMapResPath = "Prefabs/Map/{0}";
