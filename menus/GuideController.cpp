/*
 * Shows the tutorial's hints until HIDE_GUIDE destroys the guide. The hand runs in rounds:
 * ShowHandMove stores the two ends, StartHandLoop plays one round as a tween sequence, and the end
 * of the sequence calls StartHandLoop again. The circle needs no such restart, as its tween loops
 * by itself.
 */
#include "menus/GuideController.h"

#include "foundation/MsgType.h"
#include "platform/EventBus.h"
#include "platform/GameObject.h"
#include "platform/tween/Tweens.h"

using tolvane::MsgType;

void GuideController::Awake() {
    mEvents.Listen(MsgType::HIDE_GUIDE, this, &GuideController::DestroyGuide);
    mAnimation = GetComponent<engine::Animation>();
    // The shadow's own alpha is kept, because each round fades it to 0 and the next has to bring
    // it back. With fewer than two children the hand has no shadow here.
    if (engine::RectTransform* h = hand.Get(); h && h->transform().childCount() >= 2)
        if (auto* shade = h->transform().GetChild(0)->gameObject()->GetComponent<engine::Image>()) mShadowAlpha = shade->color.a;
    if (auto* h = hand.Get()) h->gameObject()->SetActive(false);
    if (auto* c = circle.Get()) c->gameObject()->SetActive(false);
}

void GuideController::OnDestroy() {
    mEvents.Clear();
    // The sequence's callback captures this component, so a loop left running would start a round
    // on a destroyed guide.
    if (mHandLoop) mHandLoop->Kill();
    mHandLoop.reset();
}

engine::Image* GuideController::HandImage() const {
    engine::RectTransform* h = hand.Get();
    if (!h || h->transform().childCount() < 2) return nullptr;
    return h->transform().GetChild(1)->gameObject()->GetComponent<engine::Image>();
}

void GuideController::ShowHandMove(engine::Vector3 pos, engine::Vector3 destPos) {
    // Only the alpha goes to 0; the background object stays active.
    if (engine::Image* b = bg.Get()) b->color.a = 0;
    engine::RectTransform* h = hand.Get();
    if (!h) return;
    // Kept as members because every later round starts from them again.
    mFrom = {pos.x, pos.y};
    mTo = {destPos.x, destPos.y};
    h->setAnchoredPosition(mFrom);
    h->gameObject()->SetActive(true);
    StartHandLoop();
}

// One round: the press clip, the slide to the target, the fade, a rest; then the next round.
void GuideController::StartHandLoop() {
    engine::RectTransform* h = hand.Get();
    if (!h) return;
    // A second ShowHandMove may come in the middle of a round; without this two sequences would
    // pull the same hand.
    if (mHandLoop) mHandLoop->Kill();
    h->setAnchoredPosition(mFrom);
    engine::Image* img = HandImage();
    if (img) img->color = engine::Color(1, 1, 1, 1);
    // The hand's shadow (its first child) comes and goes with it: a shadow left alone reads as a dark hand.
    engine::Image* shade = h->transform().childCount() >= 2 ? h->transform().GetChild(0)->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (shade) shade->color.a = mShadowAlpha;
    engine::Animation* anim = mAnimation.Get();
    // Without an Animation the press takes no time and the slide starts at once.
    const float press = anim ? anim->GetClipLength(kHandClip) : 0.0f;
    if (anim) anim->Play(kHandClip);
    auto seq = engine::Sequence::Create();
    seq->AppendInterval(press);
    seq->Append(engine::tw::AnchorPos(h, mTo, 1.2f)->SetEase(engine::Ease::Linear));
    if (img) seq->Append(engine::tw::ColorTo(img, engine::Color(1, 1, 1, 0), 0.1f)->SetEase(engine::Ease::Linear));
    if (shade) {
        engine::Color gone = shade->color;
        gone.a = 0;
        // Joined to the image's fade, so hand and shadow vanish together.
        seq->Join(engine::tw::ColorTo(shade, gone, 0.1f)->SetEase(engine::Ease::Linear));
    }
    seq->AppendInterval(1.0f);
    // A new round is built instead of looping the tween, since the position, both alphas and the
    // press clip must be set again. With a 0.5 s clip a round lasts 0.5 + 1.2 + 0.1 + 1.0 = 2.8 s.
    seq->OnComplete([this] { StartHandLoop(); });
    seq->SetTarget(gameObject());
    mHandLoop = seq;
}

void GuideController::ShowCircleScale(engine::Vector3 pos) {
    engine::RectTransform* c = circle.Get();
    if (!c) return;
    c->setAnchoredPosition({pos.x, pos.y});
    c->gameObject()->SetActive(true);
    // The pulse swings between the current scale and 1.2, so it has to begin at 1.
    c->transform().setLocalScale(engine::Vector3(1));
    engine::tw::Scale(&c->transform(), 1.2f, 0.5f)->SetEase(engine::Ease::Linear)->SetLoops(-1, engine::LoopType::Yoyo);
}

void GuideController::DestroyGuide() {
    if (auto* h = hand.Get()) h->gameObject()->SetActive(false);
    if (auto* c = circle.Get()) c->gameObject()->SetActive(false);
    if (mHandLoop) mHandLoop->Kill();
    mHandLoop.reset();
    engine::GameObject::Destroy(gameObject());
}
