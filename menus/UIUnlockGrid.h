// The panel announcing a formation cell the stage unlocks; collecting it plays the unlock effect.
#pragma once

#include "platform/Component.h"
#include "platform/EventSubscriptions.h"
#include "platform/ComponentRegistry.h"
#include "platform/ui/Button.h"

#include <cstdint>

class UIUnlockGrid : public engine::Behaviour {
    ENGINE_COMPONENT(UIUnlockGrid)
public:
    engine::Ref<engine::Button> btnGet;

    static void Fields(engine::FieldList<UIUnlockGrid>& f) { f.Add("btnGet", &UIUnlockGrid::btnGet, "collects the cell"); }

    UIUnlockGrid() = default;

    void ShowUnlockGridPanel();
    void OnClickBtnGet();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::EventSubscriptions mEvents;
    int32_t mStage = 0;
};
