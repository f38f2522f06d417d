// libFuzzer target: bytes as a baked navigation mesh file. The input is decoded as it stands, and its
// tile data once more inside a header with the right checksum, so mutations reach the tile checks.
// Whatever the checks let through is handed to Detour: the mesh is set up and queried (nearest
// polygon, height, closest point, path, straight path, ray) around and outside its bounds.
#include "platform/nav/NavMeshBake.h"
#include "tests/fuzz/FuzzSupport.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kFileHeader = 32;  // tag, version, fingerprint, size, checksum

void Query(const std::vector<unsigned char>& tile) {
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    if (!data) return;
    std::memcpy(data, tile.data(), tile.size());
    std::unique_ptr<dtNavMesh, decltype(&dtFreeNavMesh)> mesh(dtAllocNavMesh(), dtFreeNavMesh);
    if (!mesh || dtStatusFailed(mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        return;
    }
    std::unique_ptr<dtNavMeshQuery, decltype(&dtFreeNavMeshQuery)> query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery);
    if (!query || dtStatusFailed(query->init(mesh.get(), 256))) return;
    const dtMeshHeader* h = static_cast<const dtNavMesh*>(mesh.get())->getTile(0)->header;
    if (!h) return;
    dtQueryFilter filter;
    const float ext[3] = {2, 4, 2}, wide[3] = {50, 50, 50};
    // The corners, the middle and points beyond the bounds.
    std::vector<std::array<float, 3>> points;
    for (float fx : {-0.25f, 0.0f, 0.5f, 1.0f, 1.25f})
        for (float fz : {-0.25f, 0.0f, 0.5f, 1.0f, 1.25f})
            points.push_back({h->bmin[0] + fx * (h->bmax[0] - h->bmin[0]), 0.5f * (h->bmin[1] + h->bmax[1]), h->bmin[2] + fz * (h->bmax[2] - h->bmin[2])});
    std::vector<dtPolyRef> refs;
    std::vector<std::array<float, 3>> nearest;
    for (const auto& p : points) {
        for (const float* e : {ext, wide}) {
            dtPolyRef ref = 0;
            float at[3];
            if (dtStatusFailed(query->findNearestPoly(p.data(), e, &filter, &ref, at)) || !ref) continue;
            float closest[3], height = 0;
            bool over = false;
            (void)query->closestPointOnPoly(ref, p.data(), closest, &over);
            (void)query->closestPointOnPolyBoundary(ref, p.data(), closest);
            (void)query->getPolyHeight(ref, at, &height);
            refs.push_back(ref);
            nearest.push_back({at[0], at[1], at[2]});
        }
    }
    dtPolyRef path[64];
    float straight[3 * 16];
    for (size_t i = 1; i < refs.size() && i < 12; ++i) {
        int count = 0;
        if (dtStatusFailed(query->findPath(refs[0], refs[i], nearest[0].data(), nearest[i].data(), &filter, path, &count, 64)) || count == 0) continue;
        int corners = 0;
        (void)query->findStraightPath(nearest[0].data(), nearest[i].data(), path, count, straight, nullptr, nullptr, &corners, 16);
        float t = 0, normal[3];
        int visited = 0;
        (void)query->raycast(refs[0], nearest[0].data(), nearest[i].data(), &filter, &t, normal, path, &visited, 64);
        float moved[3];
        (void)query->moveAlongSurface(refs[0], nearest[0].data(), nearest[i].data(), &filter, moved, path, &visited, 64);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    fmfuzz::QuietStart();
    std::vector<unsigned char> file(bytes, bytes + size);
    std::uint64_t print = 0;
    std::vector<unsigned char> tile;
    std::string why;
    if (engine::NavMeshBake::DecodeFile(file, print, tile, why)) Query(tile);
    // The tile data of a file (or the whole input when it has no file header) with the header made right.
    const bool hasHeader = size >= kFileHeader && std::memcmp(bytes, "FMNAVMSH", 8) == 0;
    const std::vector<unsigned char> body(bytes + (hasHeader ? kFileHeader : 0), bytes + size);
    tile.clear();
    if (engine::NavMeshBake::DecodeFile(engine::NavMeshBake::EncodeFile(print, body), print, tile, why)) Query(tile);
    return 0;
}
