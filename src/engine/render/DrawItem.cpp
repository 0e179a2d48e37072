/*
 * Gathers what a frame needs to draw one mesh renderer, so that later steps can cull, sort and
 * batch without going back to it. The of method looks up the GL meshes and picture, then fills the
 * world bounds and the packed instance values from the same world matrix. An item holds plain
 * pointers to its renderer and meshes, so those must outlive it.
 */
#include "engine/render/DrawItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Entity.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

Vec3 column(const Mat4& m, int c) {
    return {m.at(0, c), m.at(1, c), m.at(2, c)};
}

}  // namespace

std::optional<DrawItem> DrawItem::of(MeshRenderer& mr, const Mat4& world, GpuMeshCache& meshes,
                                     TextureCache& textures) {
    std::shared_ptr<Mesh> mesh = mr.mesh();
    if (!mesh || mesh->indices.empty()) return std::nullopt;
    const GpuMesh* gm = meshes.get(*mesh);
    if (!gm) return std::nullopt;
    std::shared_ptr<Mesh> coarseMesh = mr.coarseMesh();
    const GpuMesh* gc = coarseMesh ? meshes.get(*coarseMesh) : nullptr;
    const Material* mat = mr.drawnMaterial();
    DrawItem it;
    it.renderer = &mr;
    it.mesh = it.full = gm;
    // Without a usable coarse mesh the full one stands in, so coarse is never null in a returned
    // item.
    it.coarse = gc ? gc : gm;
    it.layer = mr.entity().layer();
    it.texture = textures.get(mat ? mat->picture : nullptr);
    it.blended = mat && mat->blended();
    it.doubleSided = mat && mat->doubleSided;
    it.tiling = mat ? mat->tiling : Vec2{1, 1};
    // Blended surfaces cast no shadow, whatever the renderer asks for.
    it.castShadows = mr.castShadows && !it.blended;
    it.placeBounds(world, mesh->boundsMin(), mesh->boundsMax());
    it.fillInstance(world, mr);
    return it;
}

void DrawItem::placeBounds(const Mat4& m, Vec3 lo, Vec3 hi) {
    Vec3 c0 = column(m, 0), c1 = column(m, 1), c2 = column(m, 2);
    Vec3 half = (hi - lo) * 0.5f;
    centre = m.transformAffine((lo + hi) * 0.5f);
    float maxScale = std::max({c0.magnitude(), c1.magnitude(), c2.magnitude()});
    // The largest axis scale covers uneven scaling: a half size of (1, 1, 1) scaled by (1, 2, 1)
    // gives 1.73 x 2 = 3.46.
    radius = half.magnitude() * maxScale;
    // Sums how far each half side reaches along world y, which is tighter than the sphere: a unit
    // cube upright at height 3 gives 2.5.
    bottom = centre.y - (std::fabs(m.at(1, 0)) * half.x + std::fabs(m.at(1, 1)) * half.y +
                         std::fabs(m.at(1, 2)) * half.z);
}

void DrawItem::fillInstance(const Mat4& m, const MeshRenderer& mr) {
    Vec3 c0 = column(m, 0), c1 = column(m, 1), c2 = column(m, 2);
    // Normals go through the inverse transpose: the cofactors, by the sign of the determinant.
    Vec3 n0 = Vec3::Cross(c1, c2), n1 = Vec3::Cross(c2, c0), n2 = Vec3::Cross(c0, c1);
    float det = Vec3::dot(c0, n0);
    // A negative determinant reverses the triangles' winding, so mirrored items are kept out of
    // the other items' batches.
    mirrored = det < 0;
    float sgn = det < 0 ? -1.0f : 1.0f;
    float* f = instance;
    std::memcpy(f, m.m, 16 * sizeof(float));
    const Vec3 ns[3] = {n0 * sgn, n1 * sgn, n2 * sgn};
    for (int i = 0; i < 3; ++i) {
        f[16 + i * 3] = ns[i].x;
        f[17 + i * 3] = ns[i].y;
        f[18 + i * 3] = ns[i].z;
    }
    const Material* mat = mr.drawnMaterial();
    Rgba col = mat ? mat->colour : Rgba::white();
    Rgba em = mat ? mat->emission : Rgba::black();
    const float values[12] = {col.r,
                              col.g,
                              col.b,
                              col.a,
                              em.r,
                              em.g,
                              em.b,
                              0,
                              mat && mat->unlit ? 1.0f : 0.0f,
                              mr.receiveShadows ? 1.0f : 0.0f,
                              0,
                              0};
    // The matrices take 16 + 9 = 25 floats, and these 12 fill the rest of kInstanceFloats. The
    // order must match what the mesh shaders read.
    std::memcpy(f + 25, values, sizeof(values));
}

}  // namespace engine
