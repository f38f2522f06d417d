// The two-colour health bar over a unit: a mesh of two quads built by code, grey for what is lost.
#pragma once

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/render/MeshRenderer.h"

#include <array>
#include <cstdint>
#include <string>

/// Owned by its unit, which creates it on the first damage, turns it to the camera and destroys
/// its object with itself. The bar object is a child of the unit.
class Hud {
public:
    static inline const std::string mGoName = "hpBar";

    /// Builds the bar under `parentTran`, `offsetHeight` above it, showing the ratio `percent`.
    Hud(float percent, engine::Transform* parentTran, float offsetHeight, bool isEnemy);

    /// The bar object's node; nullptr once the object is gone.
    engine::Transform* hudTransform() const;
    engine::GameObject* hudObject() const { return hud.Get(); }

    void ShowHp();
    void HideHp();
    /// Moves the border: v = 1 (or more) all coloured, v = 0 (or less) all grey.
    void UpdateHud(float v);
    /// Turns the bar half round about the vertical axis.
    void FlipHpBar();
    void CreateBlood(engine::Transform* parentTran, float offsetHeight);
    /// Forgets the bar object (its owner destroys it).
    void Clear();

    // Read by tests and the renderer.
    const std::array<engine::Vector3, 8>& Vertices() const { return vertices; }
    const std::array<engine::Color, 8>& Colors() const { return colors; }
    const std::array<std::int32_t, 12>& Triangles() const { return triangles; }

private:
    engine::Ref<engine::GameObject> hud;
    engine::Ref<engine::MeshFilter> filter;
    std::array<engine::Vector3, 8> vertices{};
    std::array<engine::Color, 8> colors{};
    std::array<std::int32_t, 12> triangles{};
    float x = 0.5f;
    float y = 0.1f;
    float z = 0.0f;
    float mPercent = 1.0f;
    bool mIsEnemy = false;
    bool mPushed = false;  // the mesh holds the vertices

    void PushVertices();
};
