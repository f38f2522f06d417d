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

#include <algorithm>

using engine::EventBus;
using engine::GameObject;
using tolvane::MsgType;

namespace {
constexpr float kPopTime = 0.25f;  // the card's pop-in, seconds
}

void ObtainNewArmyController::Awake() {
    mEvents.Listen(MsgType::SHOW_ARMY_INFO, this, &ObtainNewArmyController::ShowArmyInfo);
    if (engine::Button* b = getBtn.Get()) b->onClick.AddListener([this] { OnClickGetBtn(); });
    gameObject()->SetActive(false);
}

void ObtainNewArmyController::OnDestroy() {
    mEvents.Clear();
}

void ObtainNewArmyController::ShowArmyInfo(int64_t soldierID, int32_t cellIndex) {
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::take_out_card);
    gameObject()->SetActive(true);
    mSoldierID = soldierID;
    mCellIndex = cellIndex;
    mShownTime = 0;
    mEffectDue = true;
    const KnightArmyDefine* rec = DataManager::Instance().csvData.GetKnightArmyByID(soldierID);
    if (!rec) return;
    SetStarLevel(rec->QualityLv);
    if (engine::Text* t = armyName.Get()) t->text = rec->SoldierName;
    BattleSupport::LoadArmyIcon(rec->Icon, armyIcon.Get());
}

void ObtainNewArmyController::SetStarLevel(int starLv) {
    GameObject* holder = starPoint.Get();
    if (!holder) return;
    for (int i = 0; i < holder->transform().childCount(); ++i) holder->transform().GetChild(i)->gameObject()->SetActive(i < starLv);
}

void ObtainNewArmyController::Update() {
    if (mShownTime < 0) return;
    mShownTime += engine::Time::unscaledDeltaTime();
    if (GameObject* body = card.Get()) {
        // A pop-in: from 0.6 up past full size and back.
        const float k = std::min(1.0f, mShownTime / kPopTime);
        const float s = k < 0.7f ? 0.6f + 0.5f * (k / 0.7f) : 1.1f - 0.1f * ((k - 0.7f) / 0.3f);
        body->transform().setLocalScale(engine::Vector3(s, s, 1));
    }
    if (mEffectDue && mShownTime >= kPopTime) {
        mEffectDue = false;
        ShowEffect();
    }
}

void ObtainNewArmyController::ShowEffect() {
    GameObject* tpl = engine::Resources::LoadTemplate(GlobalConstant::Show_Knight_Info);
    GameObject* attach = card.Get() ? card.Get() : gameObject();
    if (tpl) mEffect = tolvane::Utils::PlayEffectNoDestroy(tpl, &attach->transform());
}

void ObtainNewArmyController::OnClickGetBtn() {
    tolvane::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click);
    if (GameObject* fx = mEffect.Get()) GameObject::Destroy(fx);
    mEffect.Reset();
    if (MainBattleController* screen = gameObject()->GetComponentInParent<MainBattleController>()) {
        screen->CompletePurchase(mSoldierID, mCellIndex);
    } else if (mCellIndex < 0) {
        EventBus::Broadcast(MsgType::CAMP_CREATE_SOLDIER, mSoldierID);
    } else {
        EventBus::Broadcast(MsgType::BUY_SOLDIER, mSoldierID, mCellIndex);
    }
    mShownTime = -1;
    gameObject()->SetActive(false);
}
