/*
 * Works out the extra enemy hit points for stages past MaxStageNum; an empty result means no bonus
 * applies.
 */
#include "units/StageBonus.h"

#include "data/DataManager.h"
#include "data/GlobalConstant.h"

#include <cmath>

std::int32_t StageBonus::Compute(float paramA, float paramB, float paramC, std::int32_t stage) {
    // With parameters 2, 3 and 1 at stage 82, c is 2 and the result is 16 + 6 + 1 = 23.
    const float c = static_cast<float>(stage - GlobalConstant::MaxStageNum);
    const float ac = paramA * c;
    return static_cast<std::int32_t>(std::ceil(ac * ac + paramB * c + paramC));
}

std::optional<std::int32_t> StageBonus::ExtraHp(std::int32_t stage) {
    if (stage <= GlobalConstant::MaxStageNum) return std::nullopt;
    const auto& list = DataManager::Instance().csvData.RandomStage;
    if (list.empty()) return std::nullopt;
    const RandomStageDefine* r = list.front().get();
    if (!r) return std::nullopt;
    return Compute(r->ParamA, r->ParamB, r->ParamC, stage);
}
