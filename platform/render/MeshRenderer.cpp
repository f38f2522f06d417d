// Mesh renderer state; drawing is the back end's.
#include "platform/render/MeshRenderer.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

namespace {
// Keeps the lists of enabled renderers and shadows that the back end reads, and works out which
// mesh and material a renderer uses. Components join a list in OnEnable and leave it in OnDisable
// or, at the latest, in their destructor, so no dead pointer stays behind. mesh() and
// sharedMaterial() resolve on first use and cache the result; material() replaces the shared
// material with a private copy.
std::vector<MeshRenderer*>& RendererList() {
    // Never destroyed: components may still leave it while the process exits.
    static auto* list = new std::vector<MeshRenderer*>();
    return *list;
}
std::vector<BlobShadow*>& ShadowList() {
    // Never destroyed: components may still leave it while the process exits.
    static auto* list = new std::vector<BlobShadow*>();
    return *list;
}
}  // namespace

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) sharedMesh = std::make_shared<Mesh>();
    return sharedMesh.get();
}

void MeshRenderer::CopyMaterial(MeshRenderer& copy, const MeshRenderer& original) {
    copy.mMaterial = original.mOwnsMaterial && original.mMaterial ? std::make_shared<Material>(*original.mMaterial) : original.mMaterial;
}

MeshRenderer::~MeshRenderer() {
    if (mListIndex >= 0) OnDisable();
}

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
    if (mMesh) return mMesh;
    if (!meshName.empty()) {
        mMesh = Mesh::Primitive(meshName);
        if (!mMesh) {
            Log::Error("MeshRenderer on {}: unknown mesh \"{}\"", gameObject() ? gameObject()->name() : std::string("?"), meshName);
            // With the name cleared, the error is logged once and later calls fall through to the
            // MeshFilter.
            const_cast<MeshRenderer*>(this)->meshName.clear();
        }
        return mMesh;
    }
    if (auto* f = GetComponent<MeshFilter>()) return f->sharedMesh;
    return nullptr;
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    if (!mMaterialResolved) {
        // Set before loading, so a load that yields nothing is not repeated on each call.
        mMaterialResolved = true;
        if (!materialPath.empty()) mMaterial = Resources::Load<Material>(materialPath);
    }
    return mMaterial ? mMaterial : Material::DefaultLit();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
    mMaterial = std::move(m);
    mMaterialResolved = true;
    // Ownership ends here, so the next material() call copies the new material instead of editing
    // the shared one.
    mOwnsMaterial = false;
}

Material* MeshRenderer::material() {
    if (!mOwnsMaterial) {
        mMaterial = std::make_shared<Material>(*sharedMaterial());
        mMaterial->name += " (Instance)";
        mMaterialResolved = true;
        mOwnsMaterial = true;
    }
    return mMaterial.get();
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() { return RendererList(); }

void MeshRenderer::OnEnable() {
    if (mListIndex >= 0) return;
    mListIndex = static_cast<int>(RendererList().size());
    RendererList().push_back(this);
}

void MeshRenderer::OnDisable() {
    if (mListIndex < 0) return;
    auto& list = RendererList();
    // Removes in constant time by moving the last entry into the gap and correcting its index. If
    // this is the last entry it writes to itself, so the index is reset only afterwards.
    list[static_cast<size_t>(mListIndex)] = list.back();
    list[static_cast<size_t>(mListIndex)]->mListIndex = mListIndex;
    list.pop_back();
    mListIndex = -1;
}

const std::vector<BlobShadow*>& BlobShadow::enabledShadows() { return ShadowList(); }
void BlobShadow::OnEnable() { ShadowList().push_back(this); }
void BlobShadow::OnDisable() { std::erase(ShadowList(), this); }
BlobShadow::~BlobShadow() { std::erase(ShadowList(), this); }

}  // namespace engine
