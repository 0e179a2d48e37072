#pragma once
// The GL copies of meshes: vertex array, vertex and index buffers per mesh,
// uploaded on first use and again whenever the mesh's version changes. Entries
// of meshes not drawn for a while are freed (meshes are keyed by their id, so a
// vanished mesh simply stops being asked for).
#include <cstdint>
#include <unordered_map>

#include "engine/render/Mesh.h"

namespace engine {

struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    unsigned uv3 = 0;  // channel 3's buffer, when the mesh has one per vertex
    int indexCount = 0;
    unsigned version = 0;
    long lastUsed = 0;
    bool bad = false;  // the mesh failed validation; drawn as nothing
};

class GpuMeshCache {
  public:
    // Vertex attribute locations shared by every mesh shader.
    static constexpr int kPosition = 0, kNormal = 1, kUv = 2;
    // Per-instance attributes (set up by the renderer for each draw).
    static constexpr int kModel = 3, kNormalMatrix = 7, kColour = 10, kEmission = 11, kParams = 12;
    // Texture-coordinate channel 3 (Mesh::uv3), only on meshes that carry it; read by
    // the outline shaders alone, so other meshes draw as before.
    static constexpr int kUv3 = 13;

    ~GpuMeshCache();
    // The GL mesh, or nullptr when the mesh is empty or invalid.
    const GpuMesh* get(const Mesh& mesh);
    void endFrame(int keepFrames = 300);
    void clear();

  private:
    void upload(const Mesh& mesh, GpuMesh& gpu);
    void release(GpuMesh& gpu);
    void uploadUv3(const Mesh& mesh, GpuMesh& gpu);
    std::unordered_map<std::uint64_t, GpuMesh> entries_;
    long frame_ = 0;
};

}  // namespace engine
