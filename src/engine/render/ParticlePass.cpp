/*
 * Turns live particles into camera-facing quads and draws them in a single indexed call. For each
 * camera, addQuads writes corners in the order the particles come and notes each quad's depth and
 * offset; upload sorts those notes, copies the corners out in that order and makes sure there are
 * enough indices. init has to succeed before the first draw, which uses its shader and buffers.
 * The float vectors are members, so their memory is reused from frame to frame.
 */
#include "engine/render/ParticlePass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"

namespace engine {

namespace {

// position 3, uv 2, colour 4, kind 2 (shape, additive)
constexpr int kVertexFloats = 11;
constexpr int kQuadFloats = 4 * kVertexFloats;

// These numbers go to the shader and differ from the enum's own order (Sparkles is 0 there and 1
// here), so a cast cannot replace this.
float shapeKind(ParticleShape shape) {
    return shape == ParticleShape::Smoke      ? 0.0f
           : shape == ParticleShape::Sparkles ? 1.0f
           : shape == ParticleShape::Confetti ? 2.0f
                                              : 3.0f;
}

}  // namespace

ParticlePass::ParticlePass() = default;

ParticlePass::~ParticlePass() {
    // GL calls need a current context; without one the names are not deleted here.
    if (!GlContext::current()) return;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool ParticlePass::init(std::string& error) {
    // The shader doubles as the "done" flag. A failed build leaves it empty, so the next call
    // tries again.
    if (shader_) return true;
    shader_ =
        Shader::build("particle shader", shaders::kParticleVert, shaders::kParticleFrag, error);
    if (!shader_) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // This binding is stored in the vertex array, so draw gets the indices back by binding the
    // vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = kVertexFloats * sizeof(float);
    // Must add up to kVertexFloats and match the order addQuads writes. The byte offsets come out
    // as 0, 12, 20 and 36 in a stride of 44.
    const int sizes[4] = {3, 2, 4, 2};
    size_t offset = 0;
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
        offset += size_t(sizes[i]) * sizeof(float);
    }
    glBindVertexArray(0);
    return true;
}

int ParticlePass::draw(const std::vector<ParticleBurst*>& bursts, const Camera& camera,
                       const RenderSettings& settings) {
    corners_.clear();
    quads_.clear();
    for (ParticleBurst* b : bursts)
        if (b->isActiveAndEnabled() && camera.seesLayer(b->entity().layer())) addQuads(*b, camera);
    // Leaves before any GL call, so a camera without particles changes no state.
    if (quads_.empty()) return 0;
    // Bound before upload, because ensureIndices fills the index buffer of whichever vertex array
    // is bound.
    glBindVertexArray(vao_);
    upload();
    setUniforms(camera, settings);
    glEnable(GL_DEPTH_TEST);
    // Quads are hidden by the scene but write no depth, so they cannot cut holes in one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // A fragment with alpha 0 adds its colour and one with alpha 1 replaces what is there, so
    // glowing and covering particles can share one sorted draw.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, GLsizei(quads_.size() * 6), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return int(quads_.size());
}

void ParticlePass::addQuads(const ParticleBurst& b, const Camera& camera) {
    const Transform& eye = camera.transform();
    const Vec3 camPos = eye.position();
    const Vec3 fwd = eye.forward(), right = eye.right(), up = eye.up();
    const float kind = shapeKind(b.shape);
    const float add = b.additive() ? 1.0f : 0.0f;
    for (const ParticleBurst::Particle& p : b.particles()) {
        float size = b.sizeOf(p), alpha = b.alphaOf(p) * p.colour.a;
        // Nearly invisible particles are dropped here, which saves sorting and filling them.
        if (size <= 0 || alpha <= 0.003f) continue;
        // Distance along the view direction, not from the eye; it serves both the near test and
        // the sort. The test looks at the centre only, so a particle goes as a whole.
        float depth = Vec3::dot(p.position - camPos, fwd);
        if (depth <= camera.nearClip) continue;
        Vec3 r = right, u = up;
        float w = size, h = size;
        if (b.shape == ParticleShape::Confetti || b.shape == ParticleShape::Smoke) {
            float c = std::cos(p.spin), s = std::sin(p.spin);
            // Turns both axes within the view plane, so the quad spins but still faces the camera.
            r = right * c + up * s;
            u = up * c - right * s;
        }
        if (b.shape == ParticleShape::Confetti) {
            // The width swings between a quarter and the whole of size, at 0.7 of the spin's pace
            // so that the two do not repeat in step.
            w = size * (0.25f + 0.75f * std::fabs(std::cos(p.spin * 0.7f)));
            h = size * 0.5f;
        }
        // w and h reach from the centre to the edge, so a quad is twice size across. The corners
        // go round in order, as the triangles in ensureIndices expect.
        const Vec3 corners[4] = {p.position - r * w - u * h, p.position + r * w - u * h,
                                 p.position + r * w + u * h, p.position - r * w + u * h};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Noted before the corners are added, so it points at the quad's first float: 0, then 44,
        // then 88.
        quads_.push_back({depth, corners_.size()});
        for (int i = 0; i < 4; ++i)
            corners_.insert(corners_.end(),
                            {corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1],
                             p.colour.r, p.colour.g, p.colour.b, alpha, kind, add});
    }
}

// Back to front into the vertex buffer (the vertex array is bound).
void ParticlePass::upload() {
    // Sorts the small records rather than the 44 floats of each quad; the corners are then copied
    // once.
    std::sort(quads_.begin(), quads_.end(),
              [](const Quad& a, const Quad& b) { return a.depth > b.depth; });
    sorted_.clear();
    sorted_.reserve(corners_.size());
    for (const Quad& q : quads_)
        sorted_.insert(sorted_.end(), corners_.begin() + long(q.offset),
                       corners_.begin() + long(q.offset + kQuadFloats));
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Gives the buffer new storage each time, so data of an earlier draw need not be overwritten
    // in place.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sorted_.size() * sizeof(float)), sorted_.data(),
                 GL_STREAM_DRAW);
    ensureIndices(quads_.size());
}

// Two triangles per quad, grown by doubling (the index buffer is the vertex array's).
void ParticlePass::ensureIndices(size_t quads) {
    // The indices do not depend on the particles, so a buffer that is long enough is kept as it
    // is. From 100 quads, a need for 120 grows it to 200.
    if (indexedQuads_ >= quads) return;
    indexedQuads_ = std::max(quads, indexedQuads_ * 2);
    std::vector<std::uint32_t> idx;
    for (std::uint32_t i = 0; i < indexedQuads_; ++i) {
        // Quad 1 uses vertices 4 to 7: triangles 4, 5, 6 and 4, 6, 7.
        std::uint32_t b = i * 4;
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)),
                 idx.data(), GL_STATIC_DRAW);
}

void ParticlePass::setUniforms(const Camera& camera, const RenderSettings& settings) {
    Shader& s = *shader_;
    s.use();
    s.set("uViewProjection", camera.viewProjection());
    s.set("uCameraPosition", camera.transform().position());
    s.set("uFog", settings.fog ? 1 : 0);
    // The end is kept past the start: a start of 10 with an end of 5 gives 10 to 10.01.
    s.set("uFogRange",
          Vec2{settings.fogStart, std::max(settings.fogEnd, settings.fogStart + 0.01f)});
    s.set("uFogColour", Vec3{settings.fogColour.r, settings.fogColour.g, settings.fogColour.b});
}

}  // namespace engine
