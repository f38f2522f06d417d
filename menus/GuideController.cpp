#include "menus/GuideController.h"

#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

#include <cmath>

using tolvane::MsgType;

void GuideController::Awake() {
    mEvents.Listen(MsgType::HIDE_GUIDE, this, &GuideController::DestroyGuide);
    if (auto* h = hand.Get()) h->gameObject()->SetActive(false);
    if (auto* c = circle.Get()) c->gameObject()->SetActive(false);
}

void GuideController::OnDestroy() {
    mEvents.Clear();
}

engine::Image* GuideController::HandImage() const {
    engine::RectTransform* h = hand.Get();
    if (!h || h->transform().childCount() < 2) return nullptr;
    return h->transform().GetChild(1)->gameObject()->GetComponent<engine::Image>();
}

void GuideController::ShowHandMove(engine::Vector3 pos, engine::Vector3 destPos) {
    if (engine::Image* b = bg.Get()) b->color.a = 0;
    engine::RectTransform* h = hand.Get();
    if (!h) return;
    mFrom = {pos.x, pos.y};
    mTo = {destPos.x, destPos.y};
    h->setAnchoredPosition(mFrom);
    h->gameObject()->SetActive(true);
    mHandOn = true;
    mHandTime = 0;
}

void GuideController::ShowCircleScale(engine::Vector3 pos) {
    engine::RectTransform* c = circle.Get();
    if (!c) return;
    c->setAnchoredPosition({pos.x, pos.y});
    c->gameObject()->SetActive(true);
    mCircleOn = true;
    mCircleTime = 0;
}

void GuideController::DestroyGuide() {
    if (auto* h = hand.Get()) h->gameObject()->SetActive(false);
    if (auto* c = circle.Get()) c->gameObject()->SetActive(false);
    mHandOn = mCircleOn = false;
    engine::GameObject::Destroy(gameObject());
}

void GuideController::Update() {
    const float dt = engine::Time::deltaTime();
    if (mHandOn) {
        if (engine::RectTransform* h = hand.Get()) {
            // press, slide 1.2 s, fade 0.1 s, rest 1 s; then again from the press.
            const float slide = 1.2f, fade = 0.1f, rest = 1.0f, loop = pressTime + slide + fade + rest;
            mHandTime = std::fmod(mHandTime + dt, loop);
            const float t = mHandTime;
            const float k = t < pressTime ? 0.0f : std::min(1.0f, (t - pressTime) / slide);
            h->setAnchoredPosition(mFrom + (mTo - mFrom) * k);
            float alpha = 1.0f;
            if (t > pressTime + slide) alpha = std::max(0.0f, 1.0f - (t - pressTime - slide) / fade);
            const float pressScale = t < pressTime ? 1.0f - 0.15f * std::sin(t / pressTime * 3.14159f) : 1.0f;
            h->transform().setLocalScale(engine::Vector3(pressScale));
            if (engine::Image* img = HandImage()) img->color.a = alpha;
        }
    }
    if (mCircleOn) {
        if (engine::RectTransform* c = circle.Get()) {
            mCircleTime = std::fmod(mCircleTime + dt, 1.0f);
            const float k = mCircleTime < 0.5f ? mCircleTime / 0.5f : (1.0f - mCircleTime) / 0.5f;
            c->transform().setLocalScale(engine::Vector3(1.0f + 0.2f * k));
        }
    }
}
