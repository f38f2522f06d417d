/*
 * Builds and updates a bar of eight vertices: two quads that meet at a movable border. The
 * constructor runs CreateBlood, which fixes the outer corners, colours and triangles; after that
 * UpdateHud moves just the four border vertices and PushVertices hands the array to the mesh. The
 * object and its mesh filter are looked up again on each use, so a bar whose object is gone is
 * left alone.
 */
#include "units/Hud.h"

#include "platform/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <algorithm>
#include <vector>

namespace {
constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// The vertex-colour material of the bars; one made here when the resource is missing, so a bar
// still shows its colours.
std::shared_ptr<engine::Material> BarMaterial() {
    // A weak pointer, so this cache does not keep the material alive: bars share it while
    // something owns it, and a later call makes a new one.
    static std::weak_ptr<engine::Material> fallback;
    if (auto m = engine::Resources::Load<engine::Material>("Vertx")) return m;
    if (auto m = fallback.lock()) return m;
    auto m = std::make_shared<engine::Material>(engine::ShaderKind::Unlit);
    m->name = "Vertx";
    m->doubleSided = true;
    fallback = m;
    return m;
}
}  // namespace

Hud::Hud(float percent, engine::Transform* parentTran, float offsetHeight, bool isEnemy)
    : x(0.5f), y(0.1f), mPercent(percent), mIsEnemy(isEnemy) {
    CreateBlood(parentTran, offsetHeight);
}

engine::Transform* Hud::hudTransform() const {
    engine::GameObject* go = hud.Get();
    return go ? &go->transform() : nullptr;
}

void Hud::CreateBlood(engine::Transform* parentTran, float offsetHeight) {
    engine::GameObject* go = engine::GameObject::Create(mGoName, parentTran);
    go->transform().setLocalPosition({0.0f, offsetHeight, 0.0f});
    hud = go;
    auto* mf = go->AddComponent<engine::MeshFilter>();
    filter = mf;
    auto* mr = go->AddComponent<engine::MeshRenderer>();

    vertices[0] = {-x, y, z};
    vertices[2] = {-x, -y, z};
    vertices[5] = {x, y, z};
    vertices[7] = {x, -y, z};
    const engine::Color side = mIsEnemy ? kRed : kGreen;
    for (int i = 0; i < 4; ++i) colors[static_cast<size_t>(i)] = kGrey;
    for (int i = 4; i < 8; ++i) colors[static_cast<size_t>(i)] = side;
    // Vertices 0-3 are the grey quad and 4-7 the side's colour. Each quad has its own pair at the
    // border, so the colours meet in a hard edge instead of blending.
    triangles = {0, 3, 1, 0, 2, 3, 4, 7, 5, 4, 6, 7};
    UpdateHud(mPercent);

    engine::Mesh* mesh = mf->mesh();
    mesh->name = mGoName;
    mesh->SetColors(std::vector<engine::Color>(colors.begin(), colors.end()));
    mesh->SetTriangles(std::vector<int>(triangles.begin(), triangles.end()));
    mr->setSharedMaterial(BarMaterial());
}

void Hud::UpdateHud(float v) {
    const float t = std::clamp(1.0f - v, 0.0f, 1.0f);
    // With x = 0.5 and v = 0.75, t is 0.25 and s is -0.25: grey fills the first quarter, colour
    // the rest.
    const float s = -x + (x - -x) * t;
    // The flag matters on the first call: vertices[1].x starts at 0, which is also the border for
    // v = 0.5, and the mesh would get no vertices.
    if (mPushed && vertices[1].x == s) return;  // the bar shows this already (a hit too small to see)
    vertices[1] = {s, y, z};
    vertices[3] = {s, -y, z};
    vertices[4] = vertices[1];
    vertices[6] = vertices[3];
    PushVertices();
}

void Hud::PushVertices() {
    engine::MeshFilter* mf = filter.Get();
    if (!mf) return;
    engine::Mesh* mesh = mf->mesh();
    // Triangles refer to the vertices, so the vertices go first on a fresh mesh.
    mesh->SetVertices(std::vector<engine::Vector3>(vertices.begin(), vertices.end()));
    mPushed = true;
}

void Hud::ShowHp() {
    if (engine::GameObject* go = hud.Get(); go && !go->activeSelf()) go->SetActive(true);
}

void Hud::HideHp() {
    if (engine::GameObject* go = hud.Get(); go && go->activeSelf()) go->SetActive(false);
}

void Hud::FlipHpBar() {
    if (engine::GameObject* go = hud.Get()) go->transform().setLocalRotation(engine::Quat::Euler(0.0f, 180.0f, 0.0f));
}

void Hud::Clear() {
    hud.Reset();
    filter.Reset();
}
