/*
 * Restarts a panel's entrance each time the component is enabled. Awake makes sure there is a
 * CanvasGroup to fade, and PlayPopupAnimation resets it and runs one tween sequence.
 */
#include "menus/UIPopupAnimation.h"

#include "platform/tween/Tweens.h"

void UIPopupAnimation::Awake() {
    auto* g = GetComponent<engine::CanvasGroup>();
    if (!g) g = gameObject()->AddComponent<engine::CanvasGroup>();
    mCanvasGroup = g;
}

void UIPopupAnimation::PlayPopupAnimation() {
    engine::CanvasGroup* g = mCanvasGroup.Get();
    if (!g) return;
    g->alpha = 0;
    g->interactable = true;
    g->blocksRaycasts = true;
    g->ignoreParentGroups = true;
    engine::GameObject* body = pointTrans.Get();
    if (body) body->transform().setLocalScale(engine::Vector3(0.9f, 0.9f, 1));
    auto seq = engine::Sequence::Create();
    seq->Append(engine::tw::Fade(g, 1.0f, 0.1f)->SetEase(engine::Ease::Linear));
    // Join runs the swell alongside the fade, while Append waits for both, giving 0.1 + 0.05 =
    // 0.15 s; without a body only the fade plays.
    if (body) {
        seq->Join(engine::tw::Scale(&body->transform(), engine::Vector3(1.1f, 1.1f, 1), 0.1f)->SetEase(engine::Ease::Linear));
        seq->Append(engine::tw::Scale(&body->transform(), engine::Vector3(1, 1, 1), 0.05f)->SetEase(engine::Ease::Linear));
    }
    seq->SetTarget(gameObject());
}
