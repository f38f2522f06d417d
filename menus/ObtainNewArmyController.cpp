/*
 * Shows the card of a unit on SHOW_ARMY_INFO and hands the unit over when its button is hit. Awake
 * subscribes and hides the panel, ShowArmyInfo fills it and starts a countdown, and Update plays
 * the effect when the countdown runs out. Taking the card, the back key and the start of a battle
 * all end in Close, which drops the key handler, the effect and the countdown.
 */
#include "menus/ObtainNewArmyController.h"

#include "battle/MainBattleController.h"
#include "battle/BattleSupport.h"
#include "data/DataManager.h"
#include "data/GlobalConstant.h"
#include "foundation/MsgType.h"
#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/EventBus.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/input/BackKey.h"

#include <algorithm>

using engine::EventBus;
using engine::GameObject;
using tolvane::MsgType;

namespace {
constexpr const char* kPopClip = "GetCardPanelAni";
}

void ObtainNewArmyController::Awake() {
    mEvents.Listen(MsgType::SHOW_ARMY_INFO, this, &ObtainNewArmyController::ShowArmyInfo);
    // A battle that begins while the card is up (the auto-battle, a key) takes the card away
    // unbought: nothing joins the field once the army has marched out.
    mEvents.Listen(MsgType::AFTER_VS_BEGIN_BATTLE, [this](bool begin) {
        if (begin && gameObject()->activeSelf()) Close();
    });
    mAnim = GetComponent<engine::Animation>();
    if (engine::Button* b = getBtn.Get()) b->onClick.AddListener([this] { OnClickGetBtn(); });
    gameObject()->SetActive(false);
}

void ObtainNewArmyController::OnDestroy() {
    mEvents.Clear();
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
}

void ObtainNewArmyController::ShowArmyInfo(int64_t soldierID, int32_t cellIndex) {
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::take_out_card);
    // The effect follows the card's pop-in clip.
    engine::Animation* anim = mAnim.Get();
    const bool clip = anim && anim->HasClip(kPopClip);
    // −1 leaves the countdown idle, so without the clip no effect plays. A clip of 0.5 s makes
    // Update call ShowEffect once about half a second of frame time has added up.
    mEffectIn = clip ? anim->GetClipLength(kPopClip) : -1;
    gameObject()->SetActive(true);
    if (clip) anim->Play(kPopClip);
    // The back key puts the card down unbought; it is the topmost panel while it shows.
    if (!mBackKey) mBackKey = engine::BackKey::Add([this] {
        if (!gameObject()->activeSelf()) return false;
        Close();
        return true;
    });
    // Stored before the table lookup, so the button still has its unit and cell when the lookup
    // finds no row.
    mSoldierID = soldierID;
    mCellIndex = cellIndex;
    const KnightArmyDefine* rec = DataManager::Instance().csvData.GetKnightArmyByID(soldierID);
    if (!rec) return;
    SetStarLevel(rec->QualityLv);
    if (engine::Text* t = armyName.Get()) t->text = rec->SoldierName;
    BattleSupport::LoadArmyIcon(rec->Icon, armyIcon.Get());
}

void ObtainNewArmyController::SetStarLevel(int starLv) {
    GameObject* holder = starPoint.Get();
    if (!holder) return;
    // With starLv 3 and five children, 0 to 2 show and 3 and 4 hide; a level above the child count
    // shows them all.
    for (int i = 0; i < holder->transform().childCount(); ++i) holder->transform().GetChild(i)->gameObject()->SetActive(i < starLv);
}

void ObtainNewArmyController::Update() {
    if (mEffectIn < 0) return;
    mEffectIn -= engine::Time::deltaTime();
    if (mEffectIn <= 0) {
        // Back below 0 before the call, so the effect starts once per showing.
        mEffectIn = -1;
        ShowEffect();
    }
}

void ObtainNewArmyController::ShowEffect() {
    GameObject* tpl = engine::Resources::LoadTemplate(GlobalConstant::Show_Knight_Info);
    if (!tpl) return;
    if (GameObject* old = mEffect.Get()) GameObject::Destroy(old);
    GameObject* attach = fxPoint.Get() ? fxPoint.Get() : gameObject();
    mEffect = tolvane::Utils::PlayEffectNoDestroy(tpl, &attach->transform());
}

void ObtainNewArmyController::OnClickGetBtn() {
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    if (GameObject* fx = mEffect.Get()) GameObject::Destroy(fx);
    mEffect.Reset();
    if (!gameObject()->activeSelf()) return;  // a late tap on a card already taken away
    if (MainBattleController* screen = gameObject()->GetComponentInParent<MainBattleController>()) {
        screen->CompletePurchase(mSoldierID, mCellIndex);
    } else if (mCellIndex < 0) {
        EventBus::Broadcast(MsgType::CAMP_CREATE_SOLDIER, mSoldierID);
    } else {
        EventBus::Broadcast(MsgType::BUY_SOLDIER, mSoldierID, mCellIndex);
    }
    // Hiding the card here is what makes a second tap stop at the activeSelf check above, so one
    // card gives one unit.
    Close();
}

void ObtainNewArmyController::Close() {
    if (mBackKey) engine::BackKey::Remove(mBackKey);
    mBackKey = 0;
    if (GameObject* fx = mEffect.Get()) GameObject::Destroy(fx);
    mEffect.Reset();
    mEffectIn = -1;
    gameObject()->SetActive(false);
}
