// Every event on the event bus: its name on the bus and the arguments it carries.
#pragma once

#include "platform/Event.h"
#include "platform/Math.h"

#include <cstdint>
#include <functional>

namespace engine {
class GameObject;
}
// Argument types of the game's own events; their listeners and senders include the full headers.
class AttackAreaParam;
class BoxRewardCard;
class CampSoldierCellController;
class SoldierData;
enum class SoldierKindType : std::int32_t;

namespace tolvane {

/// A listener or broadcast whose arguments do not fit the event fails to compile.
class MsgType {
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

public:
    /// Arguments: none.
    static inline const engine::Event<> BEGIN_BATTLE{"begin_battle"};
    /// Arguments: none.
    static inline const engine::Event<> END_BATTLE{"end_battle"};
    /// Arguments: int64 unit ID, int32 formation cell index.
    static inline const engine::Event<int64_t, int32_t> BUY_SOLDIER{"buy_soldier"};
    /// Arguments: none.
    static inline const engine::Event<> REFRESH_GOLD{"refresh_gold"};
    /// Arguments: none.
    static inline const engine::Event<> RECYCLE_INFO{"recycle_info"};
    /// Arguments: int32 gold.
    static inline const engine::Event<int32_t> RECYCLE_GOLD{"recycle_gold"};
    /// Arguments: position of the recycle area.
    static inline const engine::Event<Vector3> RECYCLE_INIT{"recycle_init"};
    /// Arguments: none.
    static inline const engine::Event<> RECYCLE_HIDE{"recycle_hit"};
    /// Arguments: int32 gold won.
    static inline const engine::Event<int32_t> BATTLE_WIN{"battle_win"};
    /// Arguments: int32 gold won.
    static inline const engine::Event<int32_t> BATTLE_LOSE{"battle_lose"};
    /// Arguments: int32 `curLevelID`.
    static inline const engine::Event<int32_t> BATTLE_END_AD{"battle_end_ad"};
    /// Arguments: none.
    static inline const engine::Event<> SHOW_BATTLE_BTN{"show_battle_button"};
    /// Arguments: int32, int32.
    static inline const engine::Event<int32_t, int32_t> BATTLE_INFO{"battle_info_for_ui"};
    /// Arguments: int64 unit ID, int32.
    static inline const engine::Event<int64_t, int32_t> SHOW_ARMY_INFO{"show_army_info"};
    /// Arguments: none.
    static inline const engine::Event<> SHOW_SETTING_PANEL{"show_setting_panel"};
    /// Arguments: none.
    static inline const engine::Event<> SHOW_PAUSE_PANEL{"show_pause_panel"};
    /// Arguments: none.
    static inline const engine::Event<> CAMERA_START_MOVE{"camera_start_move"};
    /// Arguments: none.
    static inline const engine::Event<> CAMERA_ARRIVED{"camera_arrived"};
    /// Arguments: position.
    static inline const engine::Event<Vector3> REPEAT_CALCULATE_POS{"repeat_calculate_pos"};
    /// Arguments: position, int32 gold.
    static inline const engine::Event<Vector3, int32_t> KILL_ENEMY_GOLD{"kill_enemy_gold"};
    /// Arguments: scene node of the dragged unit, int32 quality level.
    static inline const engine::Event<engine::GameObject*, int32_t> SHOW_STAR_INFO{"show_star_info"};
    /// Arguments: bool.
    static inline const engine::Event<bool> SHOW_MERGE_STATE{"show_merge_state"};
    /// Arguments: none.
    static inline const engine::Event<> HIDE_MERGE_STATE{"hide_merge_state"};
    /// Arguments: none.
    static inline const engine::Event<> HIDE_STAR_INFO{"hide_star_info"};
    /// Arguments: none.
    static inline const engine::Event<> RECEIVE_TIME_REWARD{"receive_time_reward"};
    /// Arguments: none.
    static inline const engine::Event<> REFRESH_MAINMENU_GOLD{"refresh_mainmenu_gold"};
    /// Arguments: position, position.
    static inline const engine::Event<Vector3, Vector3> SHOW_MERGE_SOLDIER{"show_merge_soldier"};
    /// Arguments: none.
    static inline const engine::Event<> HIDE_GUIDE{"hide_guide"};
    /// Arguments: none.
    static inline const engine::Event<> ON_CLICK_WAREROOM{"on_click_wareroom"};
    /// Arguments: int64 gold.
    static inline const engine::Event<int64_t> REFRESH_TEMP_BATTLE_GOLD{"refresh_temp_battle_gold"};
    /// Arguments: position.
    static inline const engine::Event<Vector3> SHOW_UNLOCK_PANEL{"show_unlock_panel"};
    /// Arguments: none.
    static inline const engine::Event<> SHOW_GUIDE_PANEL{"show_guide_panel"};
    /// Arguments: int64 gold, start position, callback run when the icons arrive.
    static inline const engine::Event<int64_t, Vector3, std::function<void()>> GOLD_LEVEL_FLY_ICON{"gold_level_fly_icon"};
    /// Arguments: none.
    static inline const engine::Event<> BOX_LEVEL_FLY_ICON{"box_level_fly_icon"};
    /// Arguments: the clicked `BoxRewardCard`.
    static inline const engine::Event<BoxRewardCard*> REFRESH_REWARD_CARD{"refresh_reward_card"};
    /// Arguments: bool.
    static inline const engine::Event<bool> REFRESH_REWARD_BOX_STATE{"refresh_reward_box_state"};
    /// Arguments: none.
    static inline const engine::Event<> SHOW_UNLOCK_GRID_PANEL{"show_unlock_grid_panel"};
    /// Arguments: none.
    static inline const engine::Event<> PLAY_UNLOCK_GRID_FX{"play_unlock_grid_fx"};
    /// Arguments: centre position, float radius, `AttackAreaParam`.
    static inline const engine::Event<Vector3, float, AttackAreaParam> ATTACK_TARGET_IN_CIRCLE{"attack_target_in_circle"};
    /// Arguments: centre position, size (two floats), `AttackAreaParam`.
    static inline const engine::Event<Vector3, Vector2, AttackAreaParam> ATTACK_TARGET_IN_RECTANGLE{"attack_target_in_rectangle"};
    /// Arguments: centre position, size (two floats), `AttackAreaParam`.
    static inline const engine::Event<Vector3, Vector2, AttackAreaParam> ATTACK_TARGET_IN_SECTOR{"attack_target_in_sector"};
    /// Arguments: none.
    static inline const engine::Event<> CAMP_PANEL_MOVE_UP{"camp_panel_move_up"};
    /// Arguments: none.
    static inline const engine::Event<> CAMP_PANEL_MOVE_DOWN{"camp_panel_move_down"};
    /// Arguments: two floats.
    static inline const engine::Event<float, float> CAMP_DRAG_MOVE_START{"camp_drag_move_start"};
    /// Arguments: none.
    static inline const engine::Event<> CAMP_DRAG_MOVE_END{"camp_drag_move_end"};
    /// Arguments: float height.
    static inline const engine::Event<float> CAMP_PANEL_HEIGHT{"camp_drag_height"};
    /// Arguments: int64 unit ID, screen position (two floats), int32, int32 grid indexes.
    static inline const engine::Event<int64_t, Vector2, int32_t, int32_t> CAMP_SHOW_TEMP_CELL{"camp_show_temp_cell"};
    /// Arguments: the `CampSoldierCellController` cell.
    static inline const engine::Event<CampSoldierCellController*> CAMP_RETURN_CELL_TO_BATTLE{"camp_return_cell_to_battle"};
    /// Arguments: int64 unit ID.
    static inline const engine::Event<int64_t> CAMP_CREATE_SOLDIER{"camp_create_soldier"};
    /// Arguments: none.
    static inline const engine::Event<> CAMP_DELETE_SOLDIER{"camp_delete_soldier"};
    /// Arguments: none.
    static inline const engine::Event<> CAMP_RECOVER_DRAG_SOLDIER{"camp_recover_drag_soldier"};
    /// Arguments: int64 unit ID.
    static inline const engine::Event<int64_t> CAMP_REPLACE_SOLDIER{"camp_replace_soldier"};
    /// Arguments: none.
    static inline const engine::Event<> CAMP_REFRESH_SOLDIER_COUNT{"camp_refresh_soldier_count"};
    /// Arguments: none.
    static inline const engine::Event<> ENEMY_WALKING_OUT_CASTLE{"enemy_walking_out_castle"};
    /// Arguments: `SoldierKindType`.
    static inline const engine::Event<SoldierKindType> ENEMY_TROOPS_MARCH_END{"enemy_troops_march_end"};
    /// Arguments: none.
    static inline const engine::Event<> SHOW_BATTLE_VS{"show_battle_vs"};
    /// Arguments: bool: true when the battle begins, false when it ends.
    static inline const engine::Event<bool> AFTER_VS_BEGIN_BATTLE{"after_vs_begin_battle"};
    /// Arguments: none.
    static inline const engine::Event<> PLAY_KILL_SOUND{"play_kill_sound"};
    /// Arguments: none.
    static inline const engine::Event<> FALL_FLAG_BEGIN{"fall_flag_begin"};
    /// Arguments: int64 `CallMonsterDefine` ID, int32, `SoldierData` of the caster, position.
    static inline const engine::Event<int64_t, int32_t, SoldierData, Vector3> CALL_MONSTER{"call_monster"};
};

}  // namespace tolvane
