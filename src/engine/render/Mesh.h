#pragma once
// Triangle mesh data in the entity's local space: positions, normals, texture
// coordinates (0,0 = bottom-left of a picture) and triangle indices. Code that
// rebuilds a mesh (vision cones) edits the arrays and calls markDirty(); the
// renderer uploads a mesh again when its version changed.
//
// Front faces: seen from outside, a triangle's corners run so that
// Cross(b - a, c - a) points along its outward normal.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {

class Mesh {
  public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;           // one per position; missing ones are drawn facing up
    std::vector<Vec2> uvs;               // one per position, or empty
    // Texture-coordinate channel 3: a spare vector per position (outline normals).
    // Empty, or one per position; any other count is not uploaded.
    std::vector<Vec3> uv3;
    std::vector<std::uint32_t> indices;  // three per triangle
    std::string name;                    // for logs and the driver; not drawn

    // Call after changing the arrays: recomputes the bounds and bumps the version.
    void markDirty();
    void clear();
    // Smooth normals from the triangles (averaged over shared positions).
    void recalculateNormals();

    // Unique per mesh object (the renderer's cache key).
    std::uint64_t id() const { return id_; }
    unsigned version() const { return version_; }
    Vec3 boundsMin() const { return boundsMin_; }
    Vec3 boundsMax() const { return boundsMax_; }
    size_t triangleCount() const { return indices.size() / 3; }
    // Empty when the arrays fit together; otherwise what is wrong.
    std::string validate() const;

  private:
    std::uint64_t id_;
    unsigned version_ = 1;
    Vec3 boundsMin_{}, boundsMax_{};
};

}  // namespace engine
