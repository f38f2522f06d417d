/*
 * Drops two flags to the ground once the start message has come and three templates have loaded,
 * in whichever order that happens. Start begins the loads and BeginFall lets Update work; Update
 * then creates the flags once and lowers each through Fall. Each flag has its own landing point
 * and finish mark, so one can land before the other.
 */
#include "units/FallingFlagController.h"

#include "data/GlobalConstant.h"
#include "foundation/MsgType.h"
#include "foundation/Utils.h"
#include "platform/Time.h"
#include "units/FlightPath.h"

using engine::Vector3;

void FallingFlagController::Awake() { mEvents.Listen(tolvane::MsgType::FALL_FLAG_BEGIN, this, &FallingFlagController::BeginFall); }

void FallingFlagController::Start() {
    mEffectLoad = engine::Resources::LoadTemplateAsync(GlobalConstant::Create_Knight);
    mRedLoad = engine::Resources::LoadTemplateAsync(redFlagPath);
    mBlueLoad = engine::Resources::LoadTemplateAsync(blueFlagPath);
}

// Needs all loads finished, which Update checks first. IsFalling is what keeps Update from making
// a second pair.
void FallingFlagController::CreateFlag() {
    IsFalling = true;
    mRedFlag = tolvane::Utils::CreateGameObject(mRedLoad->asset(), redFlagTrans ? &redFlagTrans->transform() : nullptr);
    mBlueFlag = tolvane::Utils::CreateGameObject(mBlueLoad->asset(), blueFlagTrans ? &blueFlagTrans->transform() : nullptr);
}

void FallingFlagController::PlayFlagEffect(const Vector3& pos) {
    if (mEffectLoad && mEffectLoad->isDone())
        if (engine::GameObject* fx = mEffectLoad->asset()) tolvane::Utils::PlayEffectUsePool(fx, pos, 0.0f);
}

bool FallingFlagController::Fall(engine::GameObject* flag, Vector3& dest) {
    const Vector3 p = flag->transform().position();
    // A zero vector means no landing point is chosen yet. The first step sets it straight below
    // the flag, (3, 12, 5) giving (3, 0, 5), and the reference keeps it for later frames.
    if (dest == Vector3(0)) dest = Vector3(p.x, 0, p.z);
    flag->transform().setPosition(FlightPath::StepTowards(p, dest, moveSpeed * engine::Time::deltaTime()));
    // Within 0.1 the flag is set exactly on its point. The true result stops further calls for it,
    // so the landing effect plays once.
    if (glm::distance(flag->transform().position(), dest) >= 0.1f) return false;
    flag->transform().setPosition(dest);
    PlayFlagEffect(dest);
    return true;
}

void FallingFlagController::Update() {
    if (!IsUpdate) return;
    const bool loaded = mEffectLoad && mEffectLoad->isDone() && mRedLoad && mRedLoad->isDone() && mBlueLoad && mBlueLoad->isDone();
    if (loaded && !IsFalling) CreateFlag();
    if (engine::GameObject* red = mRedFlag.Get(); red && !IsRedFlagFinish) IsRedFlagFinish = Fall(red, mRedDestPos);
    if (engine::GameObject* blue = mBlueFlag.Get(); blue && !IsBlueFlagFinish) IsBlueFlagFinish = Fall(blue, mBlueDestPos);
}
