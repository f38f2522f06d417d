// Three-layer health bar.
#include "foundation/HpManager.h"

#include "platform/GameObject.h"

namespace tolvane {

// Passes hit points as a share of the maximum to the layers of a bar; Init must set a positive
// maximum first.
void HpManager::Init(float maxHp) {
    mMaxLife = maxHp;
    for (MeshItem* layer : {hpTop.Get(), hpMiddle.Get(), hpbottom.Get()})
        if (layer) layer->Init();
    gameObject()->SetActive(false);
}

void HpManager::OnModifyHp(std::int32_t hp) {
    // Also keeps a zero maximum out of the division below.
    if (hp <= 0 || mMaxLife <= 0) return;
    // For example, 30 of 120 gives 0.25.
    const float ratio = static_cast<float>(hp) / mMaxLife;
    if (MeshItem* top = hpTop.Get()) top->SetBarRate(ratio);
    if (MeshItem* middle = hpMiddle.Get()) middle->StartLerping(ratio);
}

}  // namespace tolvane
