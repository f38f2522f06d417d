// Places the decorations and obstacles a stage lists into its battle scene: each named template is
// loaded in the background and set at the stage's position and scale.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"

#include <map>
#include <string>
#include <vector>

class BattleStageDefine;

class AddObjToSceneController final : public engine::Behaviour {
    ENGINE_COMPONENT(AddObjToSceneController)
public:
    struct Placement {
        engine::Vector3 pos{0, 0, 0};
        engine::Vector3 scale{1, 1, 1};
    };

    static void Fields(engine::FieldList<AddObjToSceneController>&) {}

    /// A stage's position and scale texts ("x;y;z") read as the loader does: parsing stops at the
    /// first missing or malformed piece; positions default to 0 and scales to 1 from there on.
    static Placement ParsePlacement(const std::string& position, const std::string& scale);
    /// Enters every complete entry of the stage into the map and starts its load.
    void PlaceStageObjects(const BattleStageDefine& stage);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine LoadAndPlace(std::string name);

    std::map<std::string, Placement> mPlacements;
    std::vector<engine::RoutineHandle> mLoads;
};
