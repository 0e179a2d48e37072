#pragma once
// The procedural primitives, centred on the entity's origin:
//   Box       size.x × size.y × size.z
//   Sphere    radius
//   Capsule   radius, height (total, along y; at least 2 × radius)
//   Cylinder  radius, height (along y)
//   Cone      radius of the base, height (base at -height/2, tip at +height/2)
//   Quad      size.x × size.y in the x-y plane, facing -z (towards a camera looking along +z)
//   Plane     size.x × size.z in the x-z plane, facing up
// Meshes of the same shape and dimensions are shared; treat them as read-only.
// Round shapes use 16 segments around: smooth enough under smooth normals for
// the low-poly look, and light on a phone's (or a software rasteriser's) vertex work.
#include <array>
#include <memory>

#include "engine/reflection/EnumNames.h"
#include "engine/math/Vec3.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class MeshShape { None, Box, Sphere, Capsule, Cylinder, Cone, Quad, Plane };

template <>
struct EnumNames<MeshShape> {
    static constexpr std::array names{"None",     "Box",  "Sphere", "Capsule",
                                      "Cylinder", "Cone", "Quad",   "Plane"};
};

// Coarse: 8 segments around, for shapes small on screen and for shadow casters.
// Its surface lies inside the full one, so it never shadows a round shape's own
// lit side. Shapes without curves are the same mesh at both.
enum class MeshDetail { Full, Coarse };

class MeshFactory {
  public:
    // The shared mesh of a shape (nullptr for None).
    static std::shared_ptr<Mesh> get(MeshShape shape, Vec3 size, float radius, float height,
                                     MeshDetail detail = MeshDetail::Full);

    static std::shared_ptr<Mesh> box(Vec3 size);
    static std::shared_ptr<Mesh> sphere(float radius, int slices = 16, int stacks = 8);
    static std::shared_ptr<Mesh> capsule(float radius, float height, int slices = 16,
                                         int rings = 4);
    static std::shared_ptr<Mesh> cylinder(float radius, float height, int slices = 16);
    static std::shared_ptr<Mesh> cone(float radius, float height, int slices = 16);
    static std::shared_ptr<Mesh> quad(float width, float height);
    static std::shared_ptr<Mesh> plane(float width, float depth);
};

}  // namespace engine
