// Health bar layers.
#include "foundation/MeshItem.h"

#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <vector>

namespace tolvane {

// Builds a quad and moves its right edge to show a ratio. Take caches the mesh and renderer,
// CreateBar sets the corners, and SetBarRate or the move begun by StartLerping changes corners 2
// and 3, which Push then hands to the mesh. CreateBar must run first, since it sets the length
// that ratios scale.
void MeshItem::Awake() { Take(); }

void MeshItem::Take() {
    if (!mh)
        if (auto* mf = GetComponent<engine::MeshFilter>()) mh = mf->mesh();
    if (!rd) rd = GetComponent<engine::MeshRenderer>();
}

void MeshItem::Init() { CreateBar({vertexX, vertexY}, 0); }

void MeshItem::CreateBar(engine::Vector2 size, int index) {
    Take();
    barIndex = index;
    const float w = size.x, h = size.y;
    vertes = {engine::Vector3(-w, -h, 0), engine::Vector3(-w, h, 0), engine::Vector3(w, h, 0), engine::Vector3(w, -h, 0)};
    mBarLength = 2 * w;
    _isLerping = false;
    if (!mh) return;
    Push();
    mh->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
    // Index 1 gives the row from 0.25 to 0.5.
    const float v0 = 0.25f * static_cast<float>(index), v1 = 0.25f * static_cast<float>(index + 1);
    mh->SetUVs({{0, v0}, {0, v1}, {0.5f, v1}, {0.5f, v0}});
    mh->RecalculateNormals();
    if (rd && !mat.empty())
        if (auto m = engine::Resources::Load<engine::Material>(mat)) rd->setSharedMaterial(m);
}

void MeshItem::SetBarRate(float ratio) {
    // With vertexX 1 and length 2, ratio 0.25 puts the edge at -0.5.
    vertes[2].x = vertes[3].x = mBarLength * ratio - vertexX;
    Push();
}

void MeshItem::StartLerping(float ratio) {
    _isLerping = true;
    _timeStartedLerping = engine::Time::time();
    // Starts from the current edge, so a new call during a move causes no jump.
    fromValue = vertes[2].x;
    toValue = mBarLength * ratio - vertexX;
}

void MeshItem::OnValueChange() {
    if (!_isLerping) return;
    // The lower bound avoids a division by zero.
    const float f = (engine::Time::time() - _timeStartedLerping) * 2.0f / std::max(timeTakenDuringLerp, 1e-6f);
    const float t = std::clamp(f, 0.0f, 1.0f);
    vertes[2].x = vertes[3].x = fromValue + (toValue - fromValue) * t;
    Push();
    if (f >= 1.0f) _isLerping = false;
}

void MeshItem::Push() {
    if (mh) mh->SetVertices(std::vector<engine::Vector3>(vertes.begin(), vertes.end()));
}

}  // namespace tolvane
