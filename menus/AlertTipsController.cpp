/*
 * Puts a short message on screen from a template and destroys it when its time is up. ShowTips
 * creates the object and hands over to SetTipsMsg, which fills it and starts the clock that Update
 * watches. The static isShow, raised there and lowered in Update or OnDestroy, keeps other
 * messages away meanwhile.
 */
#include "menus/AlertTipsController.h"

#include "battle/BattleSupport.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Time.h"

void AlertTipsController::ShowTips(const std::string& msg, engine::Vector2 pos) {
    if (isShow) return;
    engine::GameObject* tpl = engine::Resources::LoadTemplate(path);
    if (!tpl) {
        engine::Log::Info("tip: {}", msg);
        return;
    }
    engine::GameObject* go = engine::GameObject::Instantiate(tpl);
    BattleSupport::SliceFramedImages(go);
    go->SetActive(true);
    if (auto* c = go->GetComponent<AlertTipsController>()) c->SetTipsMsg(msg, pos);
    engine::Log::Info("tip: {}", msg);
}

void AlertTipsController::SetTipsMsg(const std::string& msg, engine::Vector2 pos) {
    isShow = true;
    if (engine::RectTransform* r = groupRect.Get()) r->setAnchoredPosition(pos);
    if (tolvane::TweenCanvasAlpha* f = tweenalpha.Get()) {
        f->Play();
        mDuring = f->during;
    }
    if (engine::Text* t = tips.Get()) t->text = msg;
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
    IsUpdate = true;
}

void AlertTipsController::Update() {
    if (!IsUpdate) return;
    // With a fade of 0.3 and mShowTime at 2, the message goes once more than 2.3 real seconds have
    // passed.
    if (engine::Time::realtimeSinceStartup() - mLastUpdateTime <= mDuring + mShowTime) return;
    // Cleared before the destroy, so OnDestroy leaves isShow alone if a newer message has raised
    // it by then.
    IsUpdate = false;
    isShow = false;
    engine::GameObject::Destroy(gameObject());
}

// A message that dies with its scene must not keep every later message away.
void AlertTipsController::OnDestroy() {
    if (IsUpdate) isShow = false;
}
