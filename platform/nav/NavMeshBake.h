// Turning the scene's walkable ground into Detour mesh data, and the baked mesh files that hold it.
//
// A baked file is the Detour tile data behind a small header: a magic tag, the format version, the
// fingerprint of the bake's input (every walkable triangle, wall footprint and bake setting) and a
// checksum of the data. A scene's file is used only when its fingerprint matches the scene as it
// loaded, so a stale file is never used; a damaged one is refused before Detour reads any of it.
#pragma once

#include "platform/nav/NavMesh.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class NavMeshObstacle;

/// What a bake reads from the scene: triangles with their areas, and the footprints of solids.
struct NavBakeInput {
    /// A solid that blocks walking: its convex footprint (x, y, z triples, y unused) over a height range.
    struct Blocker {
        std::vector<float> footprint;
        float ymin = 0, ymax = 0;
    };
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<Blocker> blockers;
    /// Anything walkable at all.
    bool HasWalkable() const;
};

/// The square tiles a mesh is baked in when carving obstacles may change it: a change rebakes only
/// the tiles it touches. Tiles are counted from the low x, low z corner of the input's bounds.
struct NavTileGrid {
    float orig[3] = {0, 0, 0};
    float tileSize = 0;  ///< edge of a tile, m
    float cellSize = 0;  ///< voxel size the tiles are baked with, m
    float border = 0;    ///< how far outside its square a tile's bake looks, m
    int width = 0, height = 0;
};

class NavMeshBake {
public:
    /// Collects the ground, walls and carving obstacles of the current scene.
    static NavBakeInput Gather(const NavMeshBuildSettings& settings, const std::vector<NavMeshObstacle*>& obstacles);
    /// Fingerprint (64-bit FNV-1a) of the input and the settings that shape the mesh.
    static uint64_t Fingerprint(const NavBakeInput& in, const NavMeshBuildSettings& settings);
    /// Runs Recast over the input; the Detour tile data, empty (logged) when the bake failed.
    static std::vector<unsigned char> Bake(const NavBakeInput& in, const NavMeshBuildSettings& settings);
    /// The tile grid over the input's bounds.
    static NavTileGrid Grid(const NavBakeInput& in, const NavMeshBuildSettings& settings);
    /// One tile of the grid; empty when nothing walkable lies in it (or its bake failed, logged).
    static std::vector<unsigned char> BakeTile(const NavBakeInput& in, const NavMeshBuildSettings& settings, const NavTileGrid& grid, int x, int y);

    /// The baked file of a scene under the generated data: "<generated>/Scenes/<scene>.navmesh".
    static std::string ScenePath(const std::string& sceneName);
    /// A file's bytes: header, then the tile data.
    static std::vector<unsigned char> EncodeFile(uint64_t fingerprint, const std::vector<unsigned char>& tile);
    /// The baked file of the current scene with its bake settings and obstacles, empty when nothing
    /// is walkable or the bake failed. Called when the scene has just loaded, it matches what the
    /// load computes.
    static std::vector<unsigned char> SceneFile();
    /// Checks a file's bytes and hands out its tile data and fingerprint. False with the reason
    /// when the file is damaged: wrong tag or version, wrong checksum, or tile data whose counts do
    /// not fit its size or whose indices point outside it.
    static bool DecodeFile(const std::vector<unsigned char>& file, uint64_t& fingerprint, std::vector<unsigned char>& tile, std::string& why);
    /// Checks Detour tile data on its own (what DecodeFile does after the checksum).
    static bool CheckTile(const unsigned char* data, size_t size, std::string& why);
};

}  // namespace engine
