// Triangle meshes: the built-in primitives and meshes built by code (vertex colours, UVs).
#pragma once

#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrimitiveType { Box, Cylinder, Sphere, Cone, Quad, Plane };

/// Front faces wind so that the cross product of (b - a) and (c - a) points out of the surface
/// (they appear clockwise on screen). Every setter bumps the version the GPU copy follows.
class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);

    std::string name;

    const std::vector<Vector3>& vertices() const { return mVertices; }
    const std::vector<Vector3>& normals() const { return mNormals; }
    /// Per-vertex colours; white when empty or shorter than the vertex list.
    const std::vector<Color>& colors() const { return mColors; }
    const std::vector<Vector2>& uv() const { return mUv; }
    const std::vector<uint32_t>& triangles() const { return mTriangles; }

    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetColors(std::vector<Color> c);
    void SetUVs(std::vector<Vector2> uv);
    /// Three indices per triangle; indices past the vertex list are dropped with their triangle.
    void SetTriangles(std::vector<uint32_t> t);
    void SetTriangles(const std::vector<int>& t);
    /// Flat-shaded normals from the triangles (averaged where vertices are shared).
    void RecalculateNormals();
    void Clear();

    /// Centre and half size of the axis-aligned box around the vertices.
    Vector3 boundsCenter() const { return mBoundsCenter; }
    Vector3 boundsExtents() const { return mBoundsExtents; }
    /// Changes whenever the data changes.
    uint64_t version() const { return mVersion; }

    /// Shared built-in primitive of unit size (box 1 × 1 × 1, cylinder and cone 1 wide and 1 high
    /// centred on the origin, sphere of diameter 1, quad 1 × 1 facing -Z, plane 10 × 10 facing +Y).
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    /// Primitive by name ("box"/"cube", "cylinder", "sphere", "cone", "quad", "plane"); nullptr otherwise.
    static std::shared_ptr<Mesh> Primitive(std::string_view name);

    /// Renderer back end: its copy of the data, released with the mesh.
    mutable std::shared_ptr<void> gpu;
    mutable uint64_t gpuVersion = 0;

private:
    void Changed();
    std::vector<Vector3> mVertices, mNormals;
    std::vector<Color> mColors;
    std::vector<Vector2> mUv;
    std::vector<uint32_t> mTriangles;
    Vector3 mBoundsCenter{0, 0, 0}, mBoundsExtents{0, 0, 0};
    uint64_t mVersion = 1;
};

}  // namespace engine
