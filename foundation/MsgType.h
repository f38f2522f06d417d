// Names of every event on the event bus, with the arguments each one carries.
#pragma once

#include <string>

namespace tolvane {

class MsgType {
public:
    /// Arguments: none.
    static inline const std::string BEGIN_BATTLE = "begin_battle";
    /// Arguments: none.
    static inline const std::string END_BATTLE = "end_battle";
    /// Arguments: int64 unit ID, int32 formation cell index.
    static inline const std::string BUY_SOLDIER = "buy_soldier";
    /// Arguments: none.
    static inline const std::string REFRESH_GOLD = "refresh_gold";
    /// Arguments: none.
    static inline const std::string RECYCLE_INFO = "recycle_info";
    /// Arguments: int32 gold.
    static inline const std::string RECYCLE_GOLD = "recycle_gold";
    /// Arguments: position of the recycle area.
    static inline const std::string RECYCLE_INIT = "recycle_init";
    /// Arguments: none.
    static inline const std::string RECYCLE_HIDE = "recycle_hit";
    /// Arguments: int32 gold won.
    static inline const std::string BATTLE_WIN = "battle_win";
    /// Arguments: int32 gold won.
    static inline const std::string BATTLE_LOSE = "battle_lose";
    /// Arguments: int32 `curLevelID`.
    static inline const std::string BATTLE_END_AD = "battle_end_ad";
    /// Arguments: none.
    static inline const std::string SHOW_BATTLE_BTN = "show_battle_button";
    /// Arguments: int32, int32.
    static inline const std::string BATTLE_INFO = "battle_info_for_ui";
    /// Arguments: int64 unit ID, int32.
    static inline const std::string SHOW_ARMY_INFO = "show_army_info";
    /// Arguments: none.
    static inline const std::string SHOW_SETTING_PANEL = "show_setting_panel";
    /// Arguments: none.
    static inline const std::string SHOW_PAUSE_PANEL = "show_pause_panel";
    /// Arguments: none.
    static inline const std::string CAMERA_START_MOVE = "camera_start_move";
    /// Arguments: none.
    static inline const std::string CAMERA_ARRIVED = "camera_arrived";
    /// Arguments: position.
    static inline const std::string REPEAT_CALCULATE_POS = "repeat_calculate_pos";
    /// Arguments: position, int32 gold.
    static inline const std::string KILL_ENEMY_GOLD = "kill_enemy_gold";
    /// Arguments: scene node of the dragged unit, int32 quality level.
    static inline const std::string SHOW_STAR_INFO = "show_star_info";
    /// Arguments: bool.
    static inline const std::string SHOW_MERGE_STATE = "show_merge_state";
    /// Arguments: none.
    static inline const std::string HIDE_MERGE_STATE = "hide_merge_state";
    /// Arguments: none.
    static inline const std::string HIDE_STAR_INFO = "hide_star_info";
    /// Arguments: none.
    static inline const std::string RECEIVE_TIME_REWARD = "receive_time_reward";
    /// Arguments: none.
    static inline const std::string REFRESH_MAINMENU_GOLD = "refresh_mainmenu_gold";
    /// Arguments: position, position.
    static inline const std::string SHOW_MERGE_SOLDIER = "show_merge_soldier";
    /// Arguments: none.
    static inline const std::string HIDE_GUIDE = "hide_guide";
    /// Arguments: none.
    static inline const std::string ON_CLICK_WAREROOM = "on_click_wareroom";
    /// Arguments: int64 gold.
    static inline const std::string REFRESH_TEMP_BATTLE_GOLD = "refresh_temp_battle_gold";
    /// Arguments: position.
    static inline const std::string SHOW_UNLOCK_PANEL = "show_unlock_panel";
    /// Arguments: none.
    static inline const std::string SHOW_GUIDE_PANEL = "show_guide_panel";
    /// Arguments: int64 gold, start position, callback run when the icons arrive.
    static inline const std::string GOLD_LEVEL_FLY_ICON = "gold_level_fly_icon";
    /// Arguments: none.
    static inline const std::string BOX_LEVEL_FLY_ICON = "box_level_fly_icon";
    /// Arguments: the clicked `BoxRewardCard`.
    static inline const std::string REFRESH_REWARD_CARD = "refresh_reward_card";
    /// Arguments: bool.
    static inline const std::string REFRESH_REWARD_BOX_STATE = "refresh_reward_box_state";
    /// Arguments: none.
    static inline const std::string SHOW_UNLOCK_GRID_PANEL = "show_unlock_grid_panel";
    /// Arguments: none.
    static inline const std::string PLAY_UNLOCK_GRID_FX = "play_unlock_grid_fx";
    /// Arguments: centre position, float radius, `AttackAreaParam`.
    static inline const std::string ATTACK_TARGET_IN_CIRCLE = "attack_target_in_circle";
    /// Arguments: centre position, size (two floats), `AttackAreaParam`.
    static inline const std::string ATTACK_TARGET_IN_RECTANGLE = "attack_target_in_rectangle";
    /// Arguments: centre position, size (two floats), `AttackAreaParam`.
    static inline const std::string ATTACK_TARGET_IN_SECTOR = "attack_target_in_sector";
    /// Arguments: none.
    static inline const std::string CAMP_PANEL_MOVE_UP = "camp_panel_move_up";
    /// Arguments: none.
    static inline const std::string CAMP_PANEL_MOVE_DOWN = "camp_panel_move_down";
    /// Arguments: two floats.
    static inline const std::string CAMP_DRAG_MOVE_START = "camp_drag_move_start";
    /// Arguments: none.
    static inline const std::string CAMP_DRAG_MOVE_END = "camp_drag_move_end";
    /// Arguments: float height.
    static inline const std::string CAMP_PANEL_HEIGHT = "camp_drag_height";
    /// Arguments: int64 unit ID, screen position (two floats), int32, int32 grid indexes.
    static inline const std::string CAMP_SHOW_TEMP_CELL = "camp_show_temp_cell";
    /// Arguments: the `CampSoldierCellController` cell.
    static inline const std::string CAMP_RETURN_CELL_TO_BATTLE = "camp_return_cell_to_battle";
    /// Arguments: int64 unit ID.
    static inline const std::string CAMP_CREATE_SOLDIER = "camp_create_soldier";
    /// Arguments: none.
    static inline const std::string CAMP_DELETE_SOLDIER = "camp_delete_soldier";
    /// Arguments: none.
    static inline const std::string CAMP_RECOVER_DRAG_SOLDIER = "camp_recover_drag_soldier";
    /// Arguments: int64 unit ID.
    static inline const std::string CAMP_REPLACE_SOLDIER = "camp_replace_soldier";
    /// Arguments: none.
    static inline const std::string CAMP_REFRESH_SOLDIER_COUNT = "camp_refresh_soldier_count";
    /// Arguments: none.
    static inline const std::string ENEMY_WALKING_OUT_CASTLE = "enemy_walking_out_castle";
    /// Arguments: `SoldierKindType`.
    static inline const std::string ENEMY_TROOPS_MARCH_END = "enemy_troops_march_end";
    /// Arguments: none.
    static inline const std::string SHOW_BATTLE_VS = "show_battle_vs";
    /// Arguments: bool: true when the battle begins, false when it ends.
    static inline const std::string AFTER_VS_BEGIN_BATTLE = "after_vs_begin_battle";
    /// Arguments: none.
    static inline const std::string PLAY_KILL_SOUND = "play_kill_sound";
    /// Arguments: none.
    static inline const std::string FALL_FLAG_BEGIN = "fall_flag_begin";
    /// Arguments: int64 `CallMonsterDefine` ID, int32, `SoldierData` of the caster, position.
    static inline const std::string CALL_MONSTER = "call_monster";
};

}  // namespace tolvane
