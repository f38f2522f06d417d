// The game's events: each one's name on the bus, the arguments it carries, who sends it and who
// listens. Events whose arguments are types of a higher folder are declared beside those types, with
// the same kind of line: units/UnitMsgType.h, battle/BattleMsgType.h, menus/MenuMsgType.h.
#pragma once

#include "platform/Event.h"
#include "platform/Math.h"

#include <cstdint>
#include <functional>

namespace engine {
class GameObject;
}

namespace tolvane {

/// A listener or broadcast whose arguments do not fit the event fails to compile.
class MsgType {
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

public:
    /// Sent by AutoBattle, MainBattleController; heard by BattleController.
    static inline const engine::Event<> BEGIN_BATTLE{"begin_battle"};
    /// Sent by GameEndController; heard by AutoBattle, BattleController.
    static inline const engine::Event<> END_BATTLE{"end_battle"};
    /// int64 unit ID, int32 formation cell index. Sent by AllyController, MainBattleController, ObtainNewArmyController; heard by BattleController.
    static inline const engine::Event<int64_t, int32_t> BUY_SOLDIER{"buy_soldier"};
    /// Sent by AllyController, GameSettingController; heard by MainBattleController.
    static inline const engine::Event<> REFRESH_GOLD{"refresh_gold"};
    /// int32 gold. Sent by ArmyGestures; heard by KnightStarInfoController.
    static inline const engine::Event<int32_t> RECYCLE_GOLD{"recycle_gold"};
    /// position of the recycle area. Sent by ArmyGestures; heard by MainBattleController.
    static inline const engine::Event<Vector3> RECYCLE_INIT{"recycle_init"};
    /// Sent by ArmyGestures, BattleController; heard by MainBattleController.
    static inline const engine::Event<> RECYCLE_HIDE{"recycle_hit"};
    /// int32 gold won. Sent by BattleController; heard by AutoBattle, AutoPlayer, CameraController, GameEndController, GamePauseController, PracticeBattle.
    static inline const engine::Event<int32_t> BATTLE_WIN{"battle_win"};
    /// int32 gold won. Sent by BattleController; heard by AutoBattle, AutoPlayer, CameraController, GameEndController, GamePauseController, PracticeBattle.
    static inline const engine::Event<int32_t> BATTLE_LOSE{"battle_lose"};
    /// int32 `curLevelID`. Sent by BattleController; heard by AdPerception, AutoBattle.
    static inline const engine::Event<int32_t> BATTLE_END_AD{"battle_end_ad"};
    /// Sent by BattleController; heard by MainBattleController.
    static inline const engine::Event<> SHOW_BATTLE_BTN{"show_battle_button"};
    /// int32, int32. Sent by BattleController; heard by AutoBattle, FightVsController, MainBattleController.
    static inline const engine::Event<int32_t, int32_t> BATTLE_INFO{"battle_info_for_ui"};
    /// int64 unit ID, int32. Sent by MainBattleController; heard by ObtainNewArmyController.
    static inline const engine::Event<int64_t, int32_t> SHOW_ARMY_INFO{"show_army_info"};
    /// Sent by MainBattleController, MainMenuHomeContrl; heard by GameSettingController.
    static inline const engine::Event<> SHOW_SETTING_PANEL{"show_setting_panel"};
    /// Sent by MainBattleController; heard by GamePauseController.
    static inline const engine::Event<> SHOW_PAUSE_PANEL{"show_pause_panel"};
    /// Sent by BattleController; heard by AutoBattle, CameraController, CastleDoorController.
    static inline const engine::Event<> CAMERA_START_MOVE{"camera_start_move"};
    /// Sent by CameraController; heard by AutoBattle, BattleController, PracticeBattle.
    static inline const engine::Event<> CAMERA_ARRIVED{"camera_arrived"};
    /// position. Sent by ArmyGestures; heard by CameraController.
    static inline const engine::Event<Vector3> REPEAT_CALCULATE_POS{"repeat_calculate_pos"};
    /// position, int32 gold. Sent by SoldierController; heard by MainBattleController.
    static inline const engine::Event<Vector3, int32_t> KILL_ENEMY_GOLD{"kill_enemy_gold"};
    /// scene node of the dragged unit, int32 quality level. Sent by ArmyGestures; heard by KnightStarInfoController.
    static inline const engine::Event<engine::GameObject*, int32_t> SHOW_STAR_INFO{"show_star_info"};
    /// bool. Sent by ArmyGestures; heard by KnightStarInfoController.
    static inline const engine::Event<bool> SHOW_MERGE_STATE{"show_merge_state"};
    /// Sent by ArmyGestures; heard by KnightStarInfoController.
    static inline const engine::Event<> HIDE_MERGE_STATE{"hide_merge_state"};
    /// Sent by ArmyGestures; heard by KnightStarInfoController.
    static inline const engine::Event<> HIDE_STAR_INFO{"hide_star_info"};
    /// Sent by ReceiveTimeRewardPanel; heard by GoldProduceContrl.
    static inline const engine::Event<> RECEIVE_TIME_REWARD{"receive_time_reward"};
    /// Sent by GameSettingController, GoldProduceContrl, MainMenuHomeContrl; heard by MainMenuHomeContrl, MainMenuTabsContrl.
    static inline const engine::Event<> REFRESH_MAINMENU_GOLD{"refresh_mainmenu_gold"};
    /// position, position. Sent by BattleController; heard by MainBattleController.
    static inline const engine::Event<Vector3, Vector3> SHOW_MERGE_SOLDIER{"show_merge_soldier"};
    /// Sent by ArmyGestures, MainBattleController, UIUnlockGrid, UnlockCardContrl; heard by GuideController.
    static inline const engine::Event<> HIDE_GUIDE{"hide_guide"};
    /// Sent by MainMenuHomeContrl; heard by GoldProduceContrl.
    static inline const engine::Event<> ON_CLICK_WAREROOM{"on_click_wareroom"};
    /// int64 gold. Sent by BattleController; heard by MainBattleController.
    static inline const engine::Event<int64_t> REFRESH_TEMP_BATTLE_GOLD{"refresh_temp_battle_gold"};
    /// position. Sent by MainBattleController; heard by UnlockCardContrl.
    static inline const engine::Event<Vector3> SHOW_UNLOCK_PANEL{"show_unlock_panel"};
    /// int64 gold, start position, callback run when the icons arrive. Sent by LevelInfoItem; heard by MainMenuHomeContrl.
    static inline const engine::Event<int64_t, Vector3, std::function<void()>> GOLD_LEVEL_FLY_ICON{"gold_level_fly_icon"};
    /// bool. Sent by BoxRewardPanel, LevelInfoItem; heard by MainMenuBoxContrl.
    static inline const engine::Event<bool> REFRESH_REWARD_BOX_STATE{"refresh_reward_box_state"};
    /// Sent by BattleController; heard by UIUnlockGrid.
    static inline const engine::Event<> SHOW_UNLOCK_GRID_PANEL{"show_unlock_grid_panel"};
    /// Sent by UIUnlockGrid; heard by BattleController.
    static inline const engine::Event<> PLAY_UNLOCK_GRID_FX{"play_unlock_grid_fx"};
    /// Sent by MainBattleController; heard by CameraController, CampController.
    static inline const engine::Event<> CAMP_PANEL_MOVE_UP{"camp_panel_move_up"};
    /// Sent by CampController; heard by BattleController, CameraController, MainBattleController.
    static inline const engine::Event<> CAMP_PANEL_MOVE_DOWN{"camp_panel_move_down"};
    /// float height. Sent by CampController; heard by BattleController.
    static inline const engine::Event<float> CAMP_PANEL_HEIGHT{"camp_drag_height"};
    /// int64 unit ID, screen position (two floats), int32, int32 grid indexes. Sent by ArmyGestures; heard by CampController.
    static inline const engine::Event<int64_t, Vector2, int32_t, int32_t> CAMP_SHOW_TEMP_CELL{"camp_show_temp_cell"};
    /// int64 unit ID. Sent by ArmyGestures, MainBattleController, ObtainNewArmyController; heard by CampController.
    static inline const engine::Event<int64_t> CAMP_CREATE_SOLDIER{"camp_create_soldier"};
    /// Sent by AllyController; heard by CampController.
    static inline const engine::Event<> CAMP_DELETE_SOLDIER{"camp_delete_soldier"};
    /// Sent by ArmyGestures; heard by CampController.
    static inline const engine::Event<> CAMP_RECOVER_DRAG_SOLDIER{"camp_recover_drag_soldier"};
    /// int64 unit ID. Sent by AllyController; heard by CampController.
    static inline const engine::Event<int64_t> CAMP_REPLACE_SOLDIER{"camp_replace_soldier"};
    /// Sent by CampController, CampSoldierCellController; heard by MainBattleController.
    static inline const engine::Event<> CAMP_REFRESH_SOLDIER_COUNT{"camp_refresh_soldier_count"};
    /// Sent by BattleController; heard by AutoBattle, CameraController, CastleDoorController.
    static inline const engine::Event<> ENEMY_WALKING_OUT_CASTLE{"enemy_walking_out_castle"};
    /// bool: true when the battle begins, false when it ends. Sent by BattleController; heard by BattleController, FightVsController, GamePauseController, MainBattleController, ObtainNewArmyController, PracticeBattle.
    static inline const engine::Event<bool> AFTER_VS_BEGIN_BATTLE{"after_vs_begin_battle"};
    /// Sent by SoldierController; heard by BattleController.
    static inline const engine::Event<> PLAY_KILL_SOUND{"play_kill_sound"};
    /// Sent by BattleController; heard by FallingFlagController.
    static inline const engine::Event<> FALL_FLAG_BEGIN{"fall_flag_begin"};
};

}  // namespace tolvane
