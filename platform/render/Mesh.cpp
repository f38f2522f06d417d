// Mesh data and the built-in low-poly primitives.
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

// Stores triangle meshes for editing on the CPU and generates the built-in shapes. Each setter
// replaces one array and ends in Changed, which raises the version and refits the bounds. Vertices
// go in before triangles, because SetTriangles checks the indices against the current vertex list.
// The shapes are collected in a Builder, which turns their triangles outward and fills a new Mesh.
// Mesh::Primitive keeps one instance of each shape and hands it to its callers, so an edit shows
// wherever that shape is used. The copy constructor takes data and bounds but leaves the copy with
// a fresh version and no GPU handle.
Mesh::Mesh(const Mesh& o)
    : name(o.name), mVertices(o.mVertices), mNormals(o.mNormals), mColors(o.mColors), mUv(o.mUv),
      mTriangles(o.mTriangles), mBoundsCenter(o.mBoundsCenter), mBoundsExtents(o.mBoundsExtents) {}

// The version is raised rather than copied from the source, so it never steps back and a GPU copy
// made from the old data can be told apart. The GPU handle stays with this mesh.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    mVertices = o.mVertices;
    mNormals = o.mNormals;
    mColors = o.mColors;
    mUv = o.mUv;
    mTriangles = o.mTriangles;
    Changed();
    return *this;
}

void Mesh::Changed() {
    ++mVersion;
    if (mVertices.empty()) {
        mBoundsCenter = mBoundsExtents = Vector3(0);
        return;
    }
    // Starts from a real vertex, not from zero, or a mesh far from the origin would get a box
    // stretched back to it.
    Vector3 lo = mVertices[0], hi = mVertices[0];
    for (const auto& v : mVertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // With x running from 2 to 6 the centre is 4 and the half size 2.
    mBoundsCenter = (lo + hi) * 0.5f;
    mBoundsExtents = (hi - lo) * 0.5f;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    mVertices = std::move(v);
    Changed();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    mNormals = std::move(n);
    Changed();
}
void Mesh::SetColors(std::vector<Color> c) {
    mColors = std::move(c);
    Changed();
}
void Mesh::SetUVs(std::vector<Vector2> uv) {
    mUv = std::move(uv);
    Changed();
}
void Mesh::SetTriangles(std::vector<uint32_t> t) {
    // Cuts an incomplete last triangle: 8 indices become 6.
    t.resize(t.size() / 3 * 3);
    mTriangles.clear();
    mTriangles.reserve(t.size());
    // The check uses the vertices present now. RecalculateNormals indexes them without a check of
    // its own, so set the triangles again after shortening the vertex list.
    const auto n = static_cast<uint32_t>(mVertices.size());
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        if (t[i] < n && t[i + 1] < n && t[i + 2] < n) mTriangles.insert(mTriangles.end(), {t[i], t[i + 1], t[i + 2]});
    Changed();
}
void Mesh::SetTriangles(const std::vector<int>& t) {
    std::vector<uint32_t> u;
    u.reserve(t.size());
    // A negative index becomes the largest value, which fails the range check in the other
    // overload and so drops its triangle.
    for (int i : t) u.push_back(i < 0 ? UINT32_MAX : static_cast<uint32_t>(i));
    SetTriangles(std::move(u));
}

void Mesh::RecalculateNormals() {
    mNormals.assign(mVertices.size(), Vector3(0));
    for (size_t i = 0; i + 2 < mTriangles.size(); i += 3) {
        const Vector3& a = mVertices[mTriangles[i]];
        const Vector3& b = mVertices[mTriangles[i + 1]];
        const Vector3& c = mVertices[mTriangles[i + 2]];
        // Left unnormalised on purpose: the length is twice the triangle's area, so large
        // triangles weigh more in a shared vertex's average.
        const Vector3 n = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) mNormals[mTriangles[i + k]] += n;
    }
    // Vertices used by no triangle, or only by ones without area, have a sum near zero.
    // Normalising that would give NaN, so they point up instead.
    for (auto& n : mNormals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vector3(0, 1, 0);
    Changed();
}

// The name survives; Changed sets the bounds to zero because no vertex is left.
void Mesh::Clear() {
    mVertices.clear();
    mNormals.clear();
    mColors.clear();
    mUv.clear();
    mTriangles.clear();
    Changed();
}

namespace {

constexpr float kPi = 3.14159265358979f;

// Collects one shape. v, n and uv run in parallel, so one index addresses a whole vertex. Make
// moves the arrays out, so a builder serves for a single mesh.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> t;
    // Equal points are not merged: corners that need different normals or UVs must stay separate
    // vertices.
    uint32_t Add(Vector3 p, Vector3 nn, Vector2 u) {
        v.push_back(p);
        n.push_back(nn);
        uv.push_back(u);
        return static_cast<uint32_t>(v.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { t.insert(t.end(), {a, b, c}); }
    // The corners must follow each other around the edge, since the quad is split along a to c.
    void QuadIdx(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Generation does not care about order; this makes every triangle face out of the surface.
    void FixWinding() {
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vector3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            const Vector3 out = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
            // MakeQuad's first triangle has a cross product of (0, 0, 1) while its normals sum to
            // (0, 0, -3). The dot product is -3, so two corners swap and it faces -Z.
            if (glm::dot(face, out) < 0) std::swap(t[i + 1], t[i + 2]);
        }
    }
    std::shared_ptr<Mesh> Make(const char* name) {
        // Must run before the moves below, which empty the arrays it reads.
        FixWinding();
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        // Comes after SetVertices; against an empty vertex list each index would be out of range
        // and no triangle would remain.
        m->SetTriangles(std::move(t));
        return m;
    }
};

std::shared_ptr<Mesh> MakeBox() {
    Builder b;
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& nrm : axes) {
        // Needs an axis at right angles to the face. Y serves for the four sides, but for top and
        // bottom it would be parallel to the normal and the cross product below would be zero.
        const Vector3 u = std::fabs(nrm.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        const Vector3 w = glm::cross(nrm, u);
        const Vector3 c = nrm * 0.5f;
        const uint32_t i0 = b.Add(c - u * 0.5f - w * 0.5f, nrm, {0, 0});
        const uint32_t i1 = b.Add(c + u * 0.5f - w * 0.5f, nrm, {1, 0});
        const uint32_t i2 = b.Add(c + u * 0.5f + w * 0.5f, nrm, {1, 1});
        const uint32_t i3 = b.Add(c - u * 0.5f + w * 0.5f, nrm, {0, 1});
        b.QuadIdx(i0, i1, i2, i3);
    }
    return b.Make("box");
}

// A round solid between y = -0.5 and y = 0.5: radius rBottom at the base, rTop at the top.
std::shared_ptr<Mesh> MakeRound(float rBottom, float rTop, int segments, const char* name) {
    Builder b;
    // The side rises 1 while moving inwards by slope, so (1, slope) is perpendicular to it. For
    // the cone, slope is 0.5 and (-0.5, 1) · (1, 0.5) = 0.
    const float slope = (rBottom - rTop);  // side normal leans up when the top is narrower
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 d0(std::sin(a0), 0, std::cos(a0)), d1(std::sin(a1), 0, std::cos(a1));
        const Vector3 n0 = glm::normalize(d0 + Vector3(0, slope, 0)), n1 = glm::normalize(d1 + Vector3(0, slope, 0));
        const float u0 = static_cast<float>(i) / static_cast<float>(segments), u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const uint32_t p0 = b.Add(d0 * rBottom + Vector3(0, -0.5f, 0), n0, {u0, 0});
        const uint32_t p1 = b.Add(d1 * rBottom + Vector3(0, -0.5f, 0), n1, {u1, 0});
        const uint32_t p2 = b.Add(d1 * rTop + Vector3(0, 0.5f, 0), n1, {u1, 1});
        const uint32_t p3 = b.Add(d0 * rTop + Vector3(0, 0.5f, 0), n0, {u0, 1});
        // With a top radius of 0, p2 and p3 are the same point, so the quad's second triangle
        // would have no area.
        if (rTop > 0) b.QuadIdx(p0, p1, p2, p3);
        else b.Tri(p0, p1, p2);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float r = cap ? rTop : rBottom;
        if (r <= 0) continue;
        const float y = cap ? 0.5f : -0.5f;
        const Vector3 nrm(0, cap ? 1.0f : -1.0f, 0);
        const uint32_t c = b.Add({0, y, 0}, nrm, {0.5f, 0.5f});
        uint32_t first = 0, prev = 0;
        for (int i = 0; i <= segments; ++i) {
            // The extra step closes the fan. The remainder brings its angle back to exactly 0, so
            // the last rim point matches the first without a rounding gap.
            const float a = 2 * kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
            const uint32_t p = b.Add({std::sin(a) * r, y, std::cos(a) * r}, nrm, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
            if (i == 0) first = p;
            else b.Tri(c, prev, p);
            prev = p;
        }
        (void)first;
    }
    return b.Make(name);
}

std::shared_ptr<Mesh> MakeSphere(int rings, int segments) {
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        // One more column than segments: the seam has two vertices at the same place, one with u =
        // 0 and one with u = 1, so the texture does not run backwards across the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 d(std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th));
            b.Add(d * 0.5f, d, {static_cast<float>(s) / static_cast<float>(segments), 1.0f - static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            const uint32_t c = a + row;
            // In the first ring a and a + 1 both lie on the top pole, and in the last ring c and c
            // + 1 on the bottom one, so those triangles are skipped. 6 rings of 10 segments give
            // 120 - 20 = 100 triangles.
            if (r != 0) b.Tri(a, a + 1, c);
            if (r != rings - 1) b.Tri(a + 1, c + 1, c);
        }
    return b.Make("sphere");
}

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    const Vector3 n(0, 0, -1);
    const uint32_t a = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
    const uint32_t c = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
    const uint32_t d = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
    const uint32_t e = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
    b.QuadIdx(a, c, d, e);
    return b.Make("quad");
}

std::shared_ptr<Mesh> MakePlane() {
    Builder b;
    const Vector3 n(0, 1, 0);
    const uint32_t a = b.Add({-5, 0, -5}, n, {0, 0});
    const uint32_t c = b.Add({5, 0, -5}, n, {1, 0});
    const uint32_t d = b.Add({5, 0, 5}, n, {1, 1});
    const uint32_t e = b.Add({-5, 0, 5}, n, {0, 1});
    b.QuadIdx(a, c, d, e);
    return b.Make("plane");
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    // The cache holds a reference of its own, so a shape lives on after its last user lets go.
    // Copy the mesh before changing it for one object.
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> cache;
    auto& slot = cache[type];
    if (!slot) {
        switch (type) {
            case PrimitiveType::Box: slot = MakeBox(); break;
            case PrimitiveType::Cylinder: slot = MakeRound(0.5f, 0.5f, 10, "cylinder"); break;
            case PrimitiveType::Sphere: slot = MakeSphere(6, 10); break;
            case PrimitiveType::Cone: slot = MakeRound(0.5f, 0.0f, 10, "cone"); break;
            case PrimitiveType::Quad: slot = MakeQuad(); break;
            case PrimitiveType::Plane: slot = MakePlane(); break;
        }
    }
    return slot;
}

std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name) {
    static const std::pair<std::string_view, PrimitiveType> kNames[] = {
        {"box", PrimitiveType::Box},       {"cube", PrimitiveType::Box},   {"cylinder", PrimitiveType::Cylinder},
        {"sphere", PrimitiveType::Sphere}, {"cone", PrimitiveType::Cone}, {"quad", PrimitiveType::Quad},
        {"plane", PrimitiveType::Plane},
    };
    // The match is exact, including case. "cube" returns the very same mesh as "box".
    for (const auto& [n, t] : kNames)
        if (n == name) return Primitive(t);
    return nullptr;
}

}  // namespace engine
