// The one list of component registrations, called at start-up and by tests.
#include "app/GameComponents.h"

#include "app/BehaviourTreeDemo.h"
#include "app/UiDemo.h"
#include "app/GameGlobal.h"
#include "app/HpBarDemo.h"
#include "app/LoadingSceneController.h"
#include "app/SplashController.h"
#include "menus/FightVsController.h"
#include "menus/GameEndController.h"
#include "menus/GamePauseController.h"
#include "menus/GameQuitController.h"
#include "menus/GameSettingController.h"
#include "menus/LevelInfoItem.h"
#include "menus/MainMenuController.h"
#include "menus/MainMenuHomeContrl.h"
#include "menus/MainMenuTabsContrl.h"
#include "menus/TabsBtnItem.h"

#include "battle/AddObjToSceneController.h"
#include "battle/AllyController.h"
#include "battle/AutoBattle.h"
#include "battle/BattleController.h"
#include "battle/BattleShowGoldController.h"
#include "battle/BattleSupport.h"
#include "battle/CameraController.h"
#include "battle/MainBattleController.h"
#include "menus/AlertTipsController.h"
#include "menus/BannerStrip.h"
#include "menus/ChangeUIColor.h"
#include "menus/FlyIconAnim.h"
#include "menus/UIPopupAnimation.h"
#include "menus/ImageFlashEffect.h"
#include "menus/GuideController.h"
#include "battle/GridStarsView.h"
#include "menus/KnightStarInfoController.h"
#include "menus/ObtainNewArmyController.h"
#include "menus/UIUnlockGrid.h"
#include "menus/UnlockCardContrl.h"
#include "menus/BoxRewardCard.h"
#include "menus/BoxRewardPanel.h"
#include "menus/CardItem.h"
#include "menus/ItemArmyInfo.h"
#include "menus/MainMenuCardCtrl.h"
#include "menus/MainMenuBoxContrl.h"
#include "menus/ReceiveTimeRewardPanel.h"
#include "battle/GoldProduceContrl.h"
#include "battle/FarmerStateContrl.h"
#include "battle/CampController.h"
#include "battle/CampSoldierCellController.h"
#include "battle/DragDropController.h"
#include "battle/TouchHelp.h"
#include "foundation/FoundationComponents.h"
#include "platform/ComponentRegistry.h"
#include "services/AdManager.h"
#include "services/AdPerception.h"
#include "units/ArcherSoldierController.h"
#include "units/Arrow.h"
#include "units/CastleDoorController.h"
#include "units/FallingFlagController.h"
#include "units/Bullet.h"
#include "units/HorseSoldierController.h"
#include "units/MonsterController.h"
#include "units/SkillBullet.h"
#include "units/SpearManSoldierController.h"
#include "units/SoldierController.h"
#include "units/TrapController.h"

// Fills the component registry with the engine's, the foundation library's and the game's own
// component types, and connects the battle's messages to the menu that shows them. Callers need
// just this one call, which may be repeated: the first does the whole work and later ones return
// at once. A new game component needs its header included above and its own Register line in this
// list.
void RegisterGameComponents() {
    // One flag for the whole process, so tests that run in the same process share a single
    // registration. It is a plain bool without a lock: two threads must not make the first call at
    // the same time.
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call that comes back here during registration returns
    // instead of running the list a second time. It also means that a first call left early by an
    // exception is not repeated by the next one.
    done = true;
    // The two library calls sit behind the same guard as the game's types, so a caller of this
    // function does not have to make them itself.
    engine::RegisterEngineComponents();
    tolvane::RegisterFoundationComponents();
    // The type is passed as a template argument and there is no object or name string, so a
    // renamed or removed class shows up here as a compile error.
    engine::ComponentRegistry::Register<SoldierController>();
    engine::ComponentRegistry::Register<HorseSoldierController>();
    engine::ComponentRegistry::Register<ArcherSoldierController>();
    engine::ComponentRegistry::Register<SpearManSoldierController>();
    engine::ComponentRegistry::Register<MonsterController>();
    engine::ComponentRegistry::Register<CastleDoorController>();
    engine::ComponentRegistry::Register<FallingFlagController>();
    engine::ComponentRegistry::Register<SkillBullet>();
    engine::ComponentRegistry::Register<Arrow>();
    engine::ComponentRegistry::Register<Bullet>();
    engine::ComponentRegistry::Register<TrapController>();
    engine::ComponentRegistry::Register<BattleController>();
    engine::ComponentRegistry::Register<AddObjToSceneController>();
    engine::ComponentRegistry::Register<AllyController>();
    engine::ComponentRegistry::Register<CameraController>();
    engine::ComponentRegistry::Register<AutoBattle>();
    engine::ComponentRegistry::Register<DragDropController>();
    engine::ComponentRegistry::Register<TouchHelp>();
    engine::ComponentRegistry::Register<CampController>();
    engine::ComponentRegistry::Register<CampSoldierCellController>();
    engine::ComponentRegistry::Register<MainBattleController>();
    engine::ComponentRegistry::Register<BattleShowGoldController>();
    engine::ComponentRegistry::Register<AlertTipsController>();
    engine::ComponentRegistry::Register<GuideController>();
    engine::ComponentRegistry::Register<GridStarsView>();
    engine::ComponentRegistry::Register<KnightStarInfoController>();
    engine::ComponentRegistry::Register<ObtainNewArmyController>();
    engine::ComponentRegistry::Register<UnlockCardContrl>();
    engine::ComponentRegistry::Register<UIUnlockGrid>();
    engine::ComponentRegistry::Register<FlyIconAnim>();
    engine::ComponentRegistry::Register<UIPopupAnimation>();
    // This class lives in its own namespace, unlike its neighbours in the list, and has to be
    // written with it.
    engine::ComponentRegistry::Register<dravo::ChangeUIColor>();
    engine::ComponentRegistry::Register<BannerStrip>();
    engine::ComponentRegistry::Register<ImageFlashEffect>();
    // The battle's refusals show as the floating message.
    BattleSupport::SetTipHandler([](const std::string& msg) { AlertTipsController::ShowTips(msg); });
    engine::ComponentRegistry::Register<GameGlobal>();
    // The two advertisement components come from the tolvane namespace but are registered here one
    // by one, beside the game's own types.
    engine::ComponentRegistry::Register<tolvane::AdManager>();
    engine::ComponentRegistry::Register<tolvane::AdPerception>();
    engine::ComponentRegistry::Register<SplashController>();
    engine::ComponentRegistry::Register<LoadingSceneController>();
    engine::ComponentRegistry::Register<MainMenuTabsContrl>();
    engine::ComponentRegistry::Register<TabsBtnItem>();
    engine::ComponentRegistry::Register<MainMenuController>();
    engine::ComponentRegistry::Register<MainMenuHomeContrl>();
    engine::ComponentRegistry::Register<LevelInfoItem>();
    // The demo components are registered without any condition, so their types are in the registry
    // in an ordinary game run as well as in the test scenes that use them.
    engine::ComponentRegistry::Register<HpBarDemo>();
    engine::ComponentRegistry::Register<BehaviourTreeDemo>();
    engine::ComponentRegistry::Register<GameEndController>();
    engine::ComponentRegistry::Register<GamePauseController>();
    engine::ComponentRegistry::Register<GameSettingController>();
    engine::ComponentRegistry::Register<GameQuitController>();
    engine::ComponentRegistry::Register<FightVsController>();
    engine::ComponentRegistry::Register<UiDemo>();
    engine::ComponentRegistry::Register<MainMenuBoxContrl>();
    engine::ComponentRegistry::Register<BoxRewardPanel>();
    engine::ComponentRegistry::Register<BoxRewardCard>();
    engine::ComponentRegistry::Register<ReceiveTimeRewardPanel>();
    engine::ComponentRegistry::Register<MainMenuCardCtrl>();
    engine::ComponentRegistry::Register<CardItem>();
    engine::ComponentRegistry::Register<ItemArmyInfo>();
    engine::ComponentRegistry::Register<GoldProduceContrl>();
    engine::ComponentRegistry::Register<FarmerStateContrl>();
}
