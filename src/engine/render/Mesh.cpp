#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}
}  // namespace

Mesh::Mesh() : id_(nextId()) {}

Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      uv3(other.uv3),
      indices(other.indices),
      name(other.name),
      id_(nextId()),
      boundsMin_(other.boundsMin_),
      boundsMax_(other.boundsMax_) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        positions = other.positions;
        normals = other.normals;
        uvs = other.uvs;
        uv3 = other.uv3;
        indices = other.indices;
        name = other.name;
        markDirty();
    }
    return *this;
}

void Mesh::markDirty() {
    ++version_;
    if (positions.empty()) {
        boundsMin_ = boundsMax_ = Vec3{};
        return;
    }
    boundsMin_ = boundsMax_ = positions.front();
    for (const Vec3& p : positions) {
        boundsMin_ = {std::min(boundsMin_.x, p.x), std::min(boundsMin_.y, p.y),
                      std::min(boundsMin_.z, p.z)};
        boundsMax_ = {std::max(boundsMax_.x, p.x), std::max(boundsMax_.y, p.y),
                      std::max(boundsMax_.z, p.z)};
    }
}

void Mesh::clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    uv3.clear();
    indices.clear();
    markDirty();
}

void Mesh::recalculateNormals() {
    normals.assign(positions.size(), Vec3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        Vec3 n = Vec3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vec3::up();
}

std::string Mesh::validate() const {
    if (!normals.empty() && normals.size() != positions.size())
        return "mesh has " + std::to_string(normals.size()) + " normals for " +
               std::to_string(positions.size()) + " positions";
    if (!uvs.empty() && uvs.size() != positions.size())
        return "mesh has " + std::to_string(uvs.size()) + " texture coordinates for " +
               std::to_string(positions.size()) + " positions";
    if (indices.size() % 3 != 0)
        return "mesh index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (std::uint32_t i : indices)
        if (i >= positions.size())
            return "mesh index " + std::to_string(i) + " is out of range (" +
                   std::to_string(positions.size()) + " positions)";
    return {};
}

}  // namespace engine
