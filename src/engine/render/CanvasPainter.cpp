/*
 * Draws a canvas list by writing every quad into one vertex buffer, then issuing one indexed draw
 * for each run of quads that can share a picture. init must have succeeded first, as draw does
 * nothing without the shader. The vertex data is sent anew on each call, while the index buffer is
 * kept and only grows. List order is kept throughout, because later quads blend over earlier ones.
 */
#include "engine/render/CanvasPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/CameraTargets.h"
#include "engine/render/GlContext.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
constexpr int kFloats = 16;  // pos 2, uv 2, colour 4, local 2, fill 1, textured 1, clip 4
}  // namespace

CanvasPainter::~CanvasPainter() {
    // With no context current there is nothing to delete the names from, so the GL calls are
    // skipped.
    if (!GlContext::current()) return;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool CanvasPainter::init(std::string& error) {
    if (shader_) return true;
    shader_ = Shader::build("canvas shader", shaders::kCanvasVert, shaders::kCanvasFrag, error);
    if (!shader_) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this binding, so draw gets the indices back by binding the array
    // alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = kFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // Offsets are in bytes: uv follows the two position floats, 2 x 4 = 8.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(16));
    glEnableVertexAttribArray(3);
    // Local position, fill and the textured flag travel together as one four-float attribute.
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(32));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(48));
    glBindVertexArray(0);
    return true;
}

int CanvasPainter::draw(const CanvasDrawList& list, int width, int height, TextureCache& textures,
                        unsigned clampSampler, const CameraTargets* cameraTargets) {
    if (!shader_ || list.quads.empty() || width <= 0 || height <= 0) return 0;
    const size_t n = list.quads.size();
    vertices_.clear();
    vertices_.reserve(n * 4 * kFloats);
    static const float local[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const CanvasQuad& q : list.quads) {
        // Clamping would let a NaN through, so a fill that is not finite counts as full.
        float fill = std::isfinite(q.radialFill) ? std::clamp(q.radialFill, 0.0f, 1.0f) : 1.0f;
        float textured = q.image || q.texture ? 1.0f : 0.0f;
        for (int i = 0; i < 4; ++i)
            vertices_.insert(vertices_.end(),
                             {q.corners[i].x, q.corners[i].y, q.uv[i].x, q.uv[i].y, q.colour.r,
                              q.colour.g, q.colour.b, q.colour.a, local[i][0], local[i][1], fill,
                              textured, q.clip[0], q.clip[1], q.clip[2], q.clip[3]});
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    // The index pattern is the same for any quads, so it is rebuilt only when the list outgrows
    // it. Doubling keeps that rare: room for 10 and a need of 12 gives 20.
    if (indexQuads_ < n) {
        indexQuads_ = std::max(n, indexQuads_ * 2);
        std::vector<std::uint32_t> idx;
        idx.reserve(indexQuads_ * 6);
        for (std::uint32_t i = 0; i < indexQuads_; ++i) {
            // Two triangles share the diagonal from the first corner to the third: quad 1 gets 4,
            // 5, 6 and 4, 6, 7.
            std::uint32_t b = i * 4;
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
    }
    glDisable(GL_DEPTH_TEST);
    // These settings are not restored on return. A later pass that writes or clears depth has to
    // turn the depth mask on again.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage adds up: 0.5 over an opaque pixel
    // stays 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_->use();
    shader_->set("uScreen", Vec2{float(width), float(height)});
    shader_->set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, clampSampler);

    // Flat quads ignore the picture and clips are tested per pixel, so a run
    // only ends where a second picture begins: panels, icons and text from one
    // atlas go out together.
    // A quad's picture: a bitmap or a camera's live picture (nullptr = flat).
    auto pictureOf = [](const CanvasQuad& q) -> const void* {
        return q.texture ? static_cast<const void*>(q.texture.get()) : q.image.get();
    };
    int draws = 0;
    size_t start = 0;
    while (start < n) {
        const CanvasQuad* first = nullptr;
        size_t end = start;
        // Extends the run past flat quads and repeats of its first picture. For A, flat, A, B the
        // first draw takes quads 0 to 2 and the second starts at B.
        for (; end < n; ++end) {
            const void* next = pictureOf(list.quads[end]);
            if (!next) continue;
            if (first && next != pictureOf(*first)) break;
            if (!first) first = &list.quads[end];
        }
        // White serves a run with no picture, and also a camera's picture that has no GL texture
        // yet.
        unsigned texture = textures.white();
        bool live = false;
        if (first && first->texture) {
            unsigned drawn = cameraTargets ? cameraTargets->textureOf(first->texture.get()) : 0;
            if (drawn) texture = drawn, live = true;
        } else if (first) {
            texture = textures.get(first->image);
        }
        // A camera's picture has no mipmaps: it is read with its own filtering.
        glBindSampler(0, live ? 0 : clampSampler);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The offset is in bytes into the index buffer: a run starting at quad 3 skips 18 indices,
        // 72 bytes.
        glDrawElements(GL_TRIANGLES, GLsizei((end - start) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(start * 6 * sizeof(std::uint32_t)));
        ++draws;
        start = end;
    }
    // A bound sampler overrides the texture's own settings, so unit 0 is released for whatever
    // draws next.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    return draws;
}

}  // namespace engine
