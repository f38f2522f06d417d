#include "battle/BattleGuide.h"

#include "battle/BattleSupport.h"
#include "battle/IGuideHints.h"
#include "data/PlayerConfig.h"
#include "foundation/Utils.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/render/Screen.h"

namespace {
constexpr float kMovedPixels = 4.0f;
constexpr float kLowTapShare = 0.3f;

bool Moved(const BattleGuide::Target& a, const BattleGuide::Target& b) {
    return glm::length(a.from - b.from) > kMovedPixels || glm::length(a.to - b.to) > kMovedPixels;
}
}  // namespace

BattleGuide::Step BattleGuide::Due(int32_t seen, const Targets& targets) {
    for (int i = 0; i < StepCount; ++i) {
        const Step s = static_cast<Step>(i);
        if (!Seen(seen, s) && targets[static_cast<size_t>(i)].state != Target::Absent) return s;
    }
    return StepCount;
}

BattleGuide::Step BattleGuide::shown() const { return mGuide.Get() ? mShown : StepCount; }

void BattleGuide::Hide() {
    if (engine::GameObject* g = mGuide.Get()) engine::GameObject::Destroy(g);
    mGuide = nullptr;
    mShown = StepCount;
}

void BattleGuide::Done(Step s) {
    PlayerConfig& p = BattleSupport::Player();
    if (shown() == s) Hide();
    if (Seen(p.guideSeen, s)) return;
    // Kept by the next save (each holds the whole record: the battle's end, a purchase): a hint lost
    // to a crash before it is only shown once more, and the fight does not wait for the disk.
    p.guideSeen |= 1 << s;
}

void BattleGuide::Update(const Targets& targets, const engine::Canvas* canvas) {
    const Step due = Due(BattleSupport::Player().guideSeen, targets);
    const Target* t = due == StepCount ? nullptr : &targets[static_cast<size_t>(due)];
    if (!t || t->state != Target::Clear) {
        // Nothing due, or something in front of the target: the hint waits.
        Hide();
        mWaiting = StepCount;
        return;
    }
    if (shown() == due && !Moved(*t, mShownAt)) return;
    const double now = engine::Time::realtimeAsDouble();
    if (mWaiting != due || Moved(*t, mShownAt)) {
        Hide();
        mWaiting = due;
        mShownAt = *t;
        mClearSince = now;
    }
    if (now - mClearSince < kSettleSeconds) return;
    engine::GameObject* tpl = engine::Resources::LoadTemplate(kPath);
    if (!tpl) return;
    Hide();
    engine::GameObject* go = engine::GameObject::Instantiate(tpl);
    go->setName(kObjectName);
    go->SetActive(true);
    auto* hints = go->GetComponent<IGuideHints>();
    if (!hints) {
        engine::GameObject::Destroy(go);
        return;
    }
    mGuide = go;
    mShown = due;
    mShownAt = *t;
    const engine::Vector3 from = tolvane::Utils::RealCanvas(canvas, engine::Vector3(t->from.x, t->from.y, 0));
    const engine::Vector3 to = tolvane::Utils::RealCanvas(canvas, engine::Vector3(t->to.x, t->to.y, 0));
    if (due != Merge) hints->ShowCircleScale(from);
    hints->ShowHandMove(from, to);
    // A button low on the screen is pointed at from above, so the hand stays on the screen.
    if (due != Merge && t->from.y < engine::Screen::height() * kLowTapShare)
        if (engine::Transform* hand = go->transform().Find("Hand")) hand->setLocalEulerAngles(engine::Vector3(0, 0, 200));
    engine::Log::Debug("guide: hint {} at ({:.0f}, {:.0f})", static_cast<int>(due), t->from.x, t->from.y);
}
