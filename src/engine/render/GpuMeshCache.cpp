/*
 * Keeps one GL copy per mesh id and brings it up to date when it is asked for. get() stamps the
 * entry with the current frame, calls upload() if the mesh's version differs from the stored one,
 * and hands back a pointer into the map. endFrame() advances the frame counter that those stamps
 * are compared with and drops entries left unused too long. A returned pointer therefore holds
 * only until its entry is erased by endFrame() or clear().
 */
#include "engine/render/GpuMeshCache.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/services/Log.h"
#include "engine/render/GlContext.h"

namespace engine {

static_assert(sizeof(Vec3) == 3 * sizeof(float), "channel 3 is uploaded as packed floats");

GpuMeshCache::~GpuMeshCache() {
    clear();
}

void GpuMeshCache::clear() {
    // Without a current context the entries are only forgotten, with no GL call made.
    if (GlContext::current())
        for (auto& [id, gpu] : entries_) release(gpu);
    entries_.clear();
}

void GpuMeshCache::release(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
    if (gpu.uv3) glDeleteBuffers(1, &gpu.uv3);
    // Zeroed names make a second release do nothing.
    gpu.vao = gpu.vbo = gpu.ibo = gpu.uv3 = 0;
}

const GpuMesh* GpuMeshCache::get(const Mesh& mesh) {
    GpuMesh& gpu = entries_[mesh.id()];
    gpu.lastUsed = frame_;
    // The comparison is for difference, not order, so any change of version uploads again.
    if (gpu.version != mesh.version()) upload(mesh, gpu);
    if (gpu.bad || gpu.indexCount == 0) return nullptr;
    return &gpu;
}

void GpuMeshCache::upload(const Mesh& mesh, GpuMesh& gpu) {
    // Recorded before validation, so a bad mesh is checked once per version and not on every
    // get().
    gpu.version = mesh.version();
    std::string problem = mesh.validate();
    if (!problem.empty()) {
        // Warns only on the change from good to bad; further bad versions stay quiet until one
        // validates.
        if (!gpu.bad) Log::warn("mesh not drawn: " + problem);
        gpu.bad = true;
        gpu.indexCount = 0;
        return;
    }
    gpu.bad = false;
    // Interleaved position, normal, uv.
    std::vector<float> data;
    data.reserve(mesh.positions.size() * 8);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        Vec3 p = mesh.positions[i];
        // A short or missing normal list is filled with up, and missing uvs with a default Vec2,
        // so each vertex still takes exactly 8 floats.
        Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3::up();
        Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    // The vertex array records the index buffer binding and the attribute pointers below, so it
    // must be bound first.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    // Instance attributes read from the renderer's instance buffer, one per instance.
    for (int a = kModel; a <= kParams; ++a) {
        glEnableVertexAttribArray(GLuint(a));
        // Divisor 1 advances the attribute per instance; the pointers themselves are set by
        // InstanceBatcher::bindInstances() before each draw.
        glVertexAttribDivisor(GLuint(a), 1);
    }
    uploadUv3(mesh, gpu);
    glBindVertexArray(0);
    gpu.indexCount = int(mesh.indices.size());
}

// Channel 3 in a buffer of its own (the vertex array is bound), so meshes without it
// keep their layout; without it the attribute reads as its constant value.
void GpuMeshCache::uploadUv3(const Mesh& mesh, GpuMesh& gpu) {
    if (mesh.uv3.empty() || mesh.uv3.size() != mesh.positions.size()) {
        // An earlier version of the mesh may have had the channel, which leaves the attribute
        // enabled in this vertex array.
        glDisableVertexAttribArray(kUv3);
        return;
    }
    if (!gpu.uv3) glGenBuffers(1, &gpu.uv3);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.uv3);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.uv3.size() * sizeof(Vec3)), mesh.uv3.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(kUv3);
    glVertexAttribPointer(kUv3, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
}

void GpuMeshCache::endFrame(int keepFrames) {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With keepFrames 300, a mesh last used in frame 10 survives at frame 310 (300 is not
        // above 300) and goes at 311.
        if (frame_ - it->second.lastUsed > keepFrames) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
