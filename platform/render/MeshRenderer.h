// Mesh renderers: draw a mesh (a primitive by name or one built by code) with a material and a tint.
#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh;
class Material;

/// Holds a mesh for the renderer on the same object (code-built meshes such as health bars).
class MeshFilter : public Component {
    ENGINE_COMPONENT(MeshFilter)
public:
    std::shared_ptr<Mesh> sharedMesh;
    /// The mesh, made empty on first use when none was given.
    Mesh* mesh();
};

/// Draws its mesh at its object's transform. Colour: material colour × `color` × vertex colours.
/// In prefab files: {"type": "MeshRenderer", "mesh": "box", "color": "RRGGBB"}.
class MeshRenderer : public Component {
    ENGINE_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    /// Primitive name: "box", "cylinder", "sphere", "cone", "quad", "plane"; empty: the MeshFilter's mesh.
    std::string meshName;
    /// Tint of this renderer (does not touch the shared material).
    Color color{1, 1, 1, 1};
    /// Resource path of a material file; empty: the default lit material.
    std::string materialPath;
    /// False hides the renderer without disabling it.
    bool visible = true;

    static void Fields(FieldList<MeshRenderer>& f) {
        f.Add("mesh", &MeshRenderer::meshName, "primitive: box, cylinder, sphere, cone, quad or plane")
            .Add("color", &MeshRenderer::color, "tint, hex RRGGBB or [r, g, b(, a)]")
            .Add("material", &MeshRenderer::materialPath, "resource path of a material file")
            .Add("visible", &MeshRenderer::visible, "drawn or hidden")
            .Keep(&MeshRenderer::mMesh)
            .Keep(&MeshRenderer::mMaterial, &MeshRenderer::CopyMaterial)
            .Keep(&MeshRenderer::mMaterialResolved)
            .Keep(&MeshRenderer::mOwnsMaterial);
    }

    /// The mesh drawn: set by code, else the primitive named by meshName, else the MeshFilter's.
    std::shared_ptr<Mesh> mesh() const;
    void setMesh(std::shared_ptr<Mesh> m) { mMesh = std::move(m); }

    /// Material shared with other renderers (loaded from materialPath on first use).
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> m);
    /// This renderer's own material: a copy of the shared one, made on the first call, so that
    /// parameters set on it (SetFloat) affect this renderer only.
    Material* material();

    /// Renderers that are enabled on active objects, in no particular order (back end).
    static const std::vector<MeshRenderer*>& enabledRenderers();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// A copy gets its own copy of an own material: parameters set on one unit stay on that unit.
    static void CopyMaterial(MeshRenderer& copy, const MeshRenderer& original);

    mutable std::shared_ptr<Mesh> mMesh;
    mutable std::shared_ptr<Material> mMaterial;
    mutable bool mMaterialResolved = false;
    bool mOwnsMaterial = false;
    int mListIndex = -1;
};

/// A soft dark disc on the ground under a figure (at the object's position, lying flat).
class BlobShadow : public Component {
    ENGINE_COMPONENT(BlobShadow)
public:
    /// Radius in world units (scaled by the object's scale).
    float radius = 0.5f;
    /// Darkness at the centre, 0..1.
    float opacity = 0.35f;
    /// Lift above the object's origin, so it does not fight with the ground.
    float lift = 0.02f;

    static void Fields(FieldList<BlobShadow>& f) {
        f.Add("radius", &BlobShadow::radius, "radius, world units")
            .Add("opacity", &BlobShadow::opacity, "darkness at the centre, 0..1")
            .Add("lift", &BlobShadow::lift, "height above the object's origin, world units");
    }
    static const std::vector<BlobShadow*>& enabledShadows();
    ~BlobShadow() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
