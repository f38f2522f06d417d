// One layer of a two-speed health bar: a code-built quad whose right edge marks the value.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"

#include <array>
#include <string>

namespace engine {
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace tolvane {

/// The quad runs from x = -vertexX to +vertexX; its right edge moves at once (SetBarRate) or over
/// half of `timeTakenDuringLerp` seconds of game time (StartLerping), stepped every simulation step.
/// Texture coordinates pick row `barIndex` of a four-row bar texture, left half.
class MeshItem final : public engine::Behaviour {
    ENGINE_COMPONENT(MeshItem)
public:
    MeshItem() = default;

    /// Resource path of the layer's material (its colour; empty: the renderer's own).
    std::string mat;
    int barIndex = 0;
    float vertexX = 1.0f;
    float vertexY = 0.1f;
    float timeTakenDuringLerp = 1.0f;

    static void Fields(engine::FieldList<MeshItem>& f) {
        f.Add("mat", &MeshItem::mat, "resource path of the layer's material")
            .Add("barIndex", &MeshItem::barIndex, "row of the bar texture (0-3)")
            .Add("vertexX", &MeshItem::vertexX, "half width")
            .Add("vertexY", &MeshItem::vertexY, "half height")
            .Add("timeTakenDuringLerp", &MeshItem::timeTakenDuringLerp, "seconds of a trailing move, doubled (0.5 s with 1)");
    }

    /// CreateBar((vertexX, vertexY), 0).
    void Init();
    void CreateBar(engine::Vector2 size, int index);
    /// The right edge at once at barLength × ratio − vertexX.
    void SetBarRate(float ratio);
    /// The right edge moves from where it is to barLength × ratio − vertexX.
    void StartLerping(float ratio);
    /// One step of a trailing move.
    void OnValueChange();

    float barLength() const { return mBarLength; }
    bool isLerping() const { return _isLerping; }
    /// x of the right edge (vertex 2).
    float rightEdge() const { return vertes[2].x; }

protected:
    void Awake() override;
    void Update() override { OnValueChange(); }

private:
    void Take();
    void Push();

    engine::Mesh* mh = nullptr;
    engine::MeshRenderer* rd = nullptr;
    std::array<engine::Vector3, 4> vertes{};
    float mBarLength = 0;
    float _timeStartedLerping = 0;
    bool _isLerping = false;
    float fromValue = 0, toValue = 0;
};

}  // namespace tolvane
