// Every effect the game plays by name exists, emits, and removes itself after its longest emitter.
#include "support/EngineTest.h"

#include "data/GlobalConstant.h"
#include "foundation/Utils.h"
#include "platform/Resources.h"
#include "platform/render/ParticleEmitter.h"

using namespace engine;

namespace {
// Adds nothing to the engine fixture; it only gives these tests a suite of their own.
class EffectPrefabTest : public fmtest::EngineTest {};
}  // namespace

TEST_F(EffectPrefabTest, NamedEffectsPlayAndGoAway) {
    for (const std::string& path : {GlobalConstant::SoldierDead_Knight, GlobalConstant::SoldierDead_Enemy, GlobalConstant::BloodExplosion,
                                    GlobalConstant::LevelUp_Knight, GlobalConstant::Create_Knight}) {
        SCOPED_TRACE(path);
        // The Ref turns false once its object is destroyed, so the check at the end does not touch
        // a dead object.
        Ref<GameObject> fx(tolvane::Utils::PlayEffectWithName(path, Vector3(0, 0, 0), Quat::Identity()));
        ASSERT_TRUE(fx);
        const auto emitters = fx->GetComponentsInChildren<ParticleEmitter>();
        ASSERT_FALSE(emitters.empty());
        Step();
        bool emitting = false;
        // One playing emitter is enough, since an effect may have several.
        for (auto* e : emitters) emitting = emitting || e->isPlaying();
        EXPECT_TRUE(emitting);
        // This is the upper limit for the life of each listed effect.
        StepSeconds(2.0f);
        EXPECT_FALSE(fx) << "a played effect destroys itself";
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(EffectPrefabTest, MergeHintStaysUntilRemoved) {
    GameObject* cell = GameObject::Create("cell");
    Ref<GameObject> fx(tolvane::Utils::PlayEffectNoDestroy(Resources::LoadTemplate(GlobalConstant::PromptMerge_Knight), &cell->transform()));
    ASSERT_TRUE(fx);
    // Longer than the two seconds after which the self-removing effects above must be gone, so a
    // timed removal would show here.
    StepSeconds(3.0f);
    EXPECT_TRUE(fx);
    EXPECT_TRUE(fx->GetComponentInChildren<ParticleEmitter>()->isPlaying());
}
