#pragma once
// One mesh renderer as a frame draws it: its GL meshes and picture, the state
// that splits batches, world bounds, and the per-instance values the mesh
// shaders read (model matrix, normal matrix, colour, emission, flags).
#include <optional>

#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

class GpuMeshCache;
class MeshRenderer;
class TextureCache;
struct GpuMesh;

struct DrawItem {
    // model 16, normal matrix 9, colour 4, emission 4, params 4 (unlit, receives shadows)
    static constexpr int kInstanceFloats = 37;

    // The item of an enabled renderer at `world`; nothing when it has no mesh to draw.
    static std::optional<DrawItem> of(MeshRenderer& renderer, const Mat4& world,
                                      GpuMeshCache& meshes, TextureCache& textures);

    MeshRenderer* renderer = nullptr;
    const GpuMesh* mesh = nullptr;  // what the current pass draws: full or coarse
    const GpuMesh *full = nullptr, *coarse = nullptr;
    unsigned texture = 0;
    int layer = 0;
    Vec3 centre;
    float radius = 0;
    float bottom = 0;  // lowest world height of its bounds
    bool blended = false, doubleSided = false, mirrored = false, castShadows = false;
    Vec2 tiling{1, 1};
    float depth = 0;  // along the current camera's forward axis
    float instance[kInstanceFloats];

    // Whether two items can share one instanced draw (same mesh, picture and face state).
    bool sameBatch(const DrawItem& o) const {
        return mesh == o.mesh && texture == o.texture && doubleSided == o.doubleSided &&
               mirrored == o.mirrored && tiling == o.tiling;
    }

  private:
    void placeBounds(const Mat4& world, Vec3 boundsMin, Vec3 boundsMax);
    void fillInstance(const Mat4& world, const MeshRenderer& renderer);
};

}  // namespace engine
