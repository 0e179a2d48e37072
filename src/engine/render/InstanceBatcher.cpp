/*
 * Turns an ordered list of draw items into instanced draw calls. Both draw() overloads end in
 * drawBatches(), which uploads the instance values of the whole pass in draw order, then walks the
 * order and issues one call per run of matching neighbours. Because buffer and order line up, a
 * batch is found in the buffer by its start position alone. init() has to run before the first
 * draw, and each item needs a non-null mesh.
 */
#include "engine/render/InstanceBatcher.h"

#include <epoxy/gl.h>

#include <cstring>

#include "engine/render/GlContext.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

constexpr int kFloats = DrawItem::kInstanceFloats;
// Passes smaller than this go to the rasteriser whole.
constexpr long kSplitTriangles = 8000;

// The picture and tiling are left out, so a depth pass can merge items that the coloured pass must
// keep apart.
bool sameShape(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.mirrored == b.mirrored && a.doubleSided == b.doubleSided;
}

}  // namespace

InstanceBatcher::~InstanceBatcher() {
    if (buffer_ && GlContext::current()) glDeleteBuffers(1, &buffer_);
}

void InstanceBatcher::init() {
    if (!buffer_) glGenBuffers(1, &buffer_);
}

int InstanceBatcher::draw(const std::vector<DrawItem>& items, const std::vector<size_t>& order,
                          Shader& depthOnly) {
    return drawBatches(items, order, &depthOnly, nullptr);
}

int InstanceBatcher::draw(const std::vector<DrawItem>& items, const std::vector<size_t>& order,
                          const Programs& programs) {
    return drawBatches(items, order, nullptr, &programs);
}

int InstanceBatcher::drawBatches(const std::vector<DrawItem>& items,
                                 const std::vector<size_t>& order, Shader* depthOnly,
                                 const Programs* programs) {
    if (order.empty()) return 0;
    upload(items, order);
    // Other code may have changed the culling state since the last pass, so the first batch has to
    // set it afresh.
    cullState_ = -1;
    Shader* current = depthOnly;
    // Where a split pass is handed over: after half its triangles.
    long half = 0, drawn = 0;
    if (programs && splitPasses_) {
        long total = 0;
        for (size_t i : order) total += items[i].mesh->indexCount / 3;
        // For example, 100 items of 100 triangles make 10000, so half is 5000; with 70 items the
        // total of 7000 stays below the limit and nothing is split.
        if (total >= kSplitTriangles) half = total / 2;
    }
    int calls = 0;
    size_t start = 0;
    while (start < order.size()) {
        const DrawItem& first = items[order[start]];
        size_t end = start + 1;
        while (end < order.size()) {
            const DrawItem& o = items[order[end]];
            // Only neighbours are merged: an order of A, A, B, A gives three calls, so the
            // caller's sorting decides how well this batches.
            if (!(programs ? o.sameBatch(first) : sameShape(o, first))) break;
            ++end;
        }
        setCulling(first);
        if (programs) {
            Shader* wanted = first.texture != programs->white ? programs->textured : programs->plain;
            // current starts as null in the coloured pass, so the first batch puts its program in
            // use.
            if (wanted != current) {
                wanted->use();
                current = wanted;
            }
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, first.texture);
            // The uniform belongs to the program in use, so this has to follow the switch above.
            current->set("uTiling", first.tiling);
        }
        glBindVertexArray(first.mesh->vao);
        // Needs the mesh's vertex array bound, since that is where the pointers are stored.
        bindInstances(start);
        glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(end - start));
        ++calls;
        if (half > 0) {
            drawn += long(first.mesh->indexCount / 3) * long(end - start);
            // Batches are never cut, so the flush comes after the one that reaches the halfway
            // mark, which may be well past it.
            if (drawn >= half) {
                glFlush();
                // Zero ends the counting, so a pass is flushed at most once.
                half = 0;
            }
        }
        start = end;
    }
    glBindVertexArray(0);
    // Clockwise is the normal front face; a mirrored last batch would otherwise leave it reversed
    // for later drawing.
    glFrontFace(GL_CW);
    return calls;
}

void InstanceBatcher::upload(const std::vector<DrawItem>& items, const std::vector<size_t>& order) {
    // The vector is a member so that its memory is reused from pass to pass.
    data_.resize(order.size() * kFloats);
    for (size_t i = 0; i < order.size(); ++i)
        std::memcpy(&data_[i * kFloats], items[order[i]].instance, kFloats * sizeof(float));
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Respecifying the whole buffer lets the driver give it new storage while earlier draws still
    // read the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data_.size() * sizeof(float)), data_.data(),
                 GL_STREAM_DRAW);
}

// Points the mesh's per-instance attributes at the batch starting at instance `first`.
void InstanceBatcher::bindInstances(size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = kFloats * sizeof(float);
    // The batch offset goes into the pointers, so instance 0 of the draw call reads record
    // `first`.
    const size_t base = first * kFloats * sizeof(float);
    auto at = [&](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(GLuint(GpuMeshCache::kModel + i), 4, GL_FLOAT, GL_FALSE, stride,
                              at(size_t(i) * 16));
    for (int i = 0; i < 3; ++i)
        glVertexAttribPointer(GLuint(GpuMeshCache::kNormalMatrix + i), 3, GL_FLOAT, GL_FALSE,
                              stride, at(64 + size_t(i) * 12));
    glVertexAttribPointer(GpuMeshCache::kColour, 4, GL_FLOAT, GL_FALSE, stride, at(100));
    glVertexAttribPointer(GpuMeshCache::kEmission, 4, GL_FLOAT, GL_FALSE, stride, at(116));
    // One record is 16 model floats, 9 normal-matrix floats and three groups of 4: params start at
    // byte 132 and end at 148, which is 37 floats. DrawItem::instance must follow this layout.
    glVertexAttribPointer(GpuMeshCache::kParams, 4, GL_FLOAT, GL_FALSE, stride, at(132));
}

// Mirrored instances wind the other way round: their front faces are the other order.
void InstanceBatcher::setCulling(const DrawItem& item) {
    // Double-sided wins over mirrored, as the winding does not matter when nothing is culled.
    int cull = item.doubleSided ? 0 : item.mirrored ? 2 : 1;
    if (cull == cullState_) return;
    if (cull == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(cull == 1 ? GL_CW : GL_CCW);
    }
    cullState_ = cull;
}

}  // namespace engine
