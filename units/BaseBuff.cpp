/*
 * Runs the shared life of one timed effect on a unit. OnStart plays the sound and attaches the
 * visual, IsAlive measures age from the stamp taken at construction, and OnStop hands over to
 * CleanUp while the unit lives. Subclasses that override OnStart or OnStop call these versions
 * too, and take their strength from Amount.
 */
#include "units/BaseBuff.h"

#include "foundation/SoundManager.h"
#include "foundation/Utils.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "units/SoldierController.h"
#include "units/BattleClock.h"

#include <fmt/format.h>

BaseBuff::BaseBuff(std::int32_t srl, const BuffDefine& data, SoldierController* obj)
    : mBuffSrl(srl), mTimeStart(BattleClock::Ns()), mBuffData(data), mSoldier(obj) {}

bool BaseBuff::IsAlive() { return BattleClock::Since(mTimeStart) < mBuffData.During; }

bool BaseBuff::IsDead() const { return !mSoldier || mSoldier->IsDead; }

float BaseBuff::Amount(float baseValue) const {
    // A fixed value wins over a percentage: with a base of 200, DamagePercent 15 gives 30, but a
    // DamageValue of 5 gives 5 whatever the base.
    if (mBuffData.DamageValue != 0) return mBuffData.DamageValue;
    if (mBuffData.DamagePercent != 0) return baseValue * static_cast<float>(mBuffData.DamagePercent) * 0.01f;
    return 0;
}

void BaseBuff::OnStart() {
    auto& sound = tolvane::SoundManager::Instance();
    if (!IsDead() && !mBuffData.SoundName.empty() && sound.IsSoundOn()) {
        // The name is kept just when the sound is really played, so CleanUp has nothing to stop if
        // sound was off.
        mSound = mBuffData.SoundName;
        sound.PlaySoundByName(mSound);
    }
    PlayEffect(mBuffData.EffectName, mBuffData.EffectAttach);
}

void BaseBuff::OnStop() {
    if (!IsDead()) CleanUp();
}

void BaseBuff::CleanUp() {
    if (!mSound.empty()) {
        // Played by resource path, stopped by clip name: the path's last part.
        const auto slash = mSound.find_last_of('/');
        tolvane::SoundManager::Instance().Stop(slash == std::string::npos ? mSound : mSound.substr(slash + 1));
        mSound.clear();
    }
    if (engine::GameObject* fx = mEffect.Get()) engine::GameObject::Destroy(fx);
    mEffect.Reset();
}

void BaseBuff::PlayEffect(const std::string& effectName, const std::string& attachName) {
    if (!mSoldier || effectName.empty()) return;
    const engine::GameObject* tpl = engine::Resources::LoadTemplate(fmt::format("Prefabs/Effects/{0}", effectName));
    if (!tpl) return;
    engine::GameObject* fx = nullptr;
    if (attachName.empty()) {
        // With no attach name the effect gets no parent: it is placed once at the unit's pose and
        // does not follow it.
        fx = tolvane::Utils::PlayEffectNoDestroy(tpl, nullptr);
        if (fx) {
            fx->transform().setPosition(mSoldier->transform().position());
            fx->transform().setLocalRotation(mSoldier->transform().localRotation());
        }
    } else {
        engine::GameObject* node = mSoldier->effectAttachNode.Get();
        // The name's text is not looked up; any non-empty one means effectAttachNode, or the
        // unit's own transform if that is unset.
        fx = tolvane::Utils::PlayEffectNoDestroy(tpl, node ? &node->transform() : &mSoldier->transform());
        const auto& p = mBuffData.EffectAttachPos;
        if (fx && p.size() >= 3) fx->transform().setLocalPosition({p[0], p[1], p[2]});
    }
    mEffect = fx;
}
