#pragma once
// The particle bursts a camera sees, as quads facing it: sorted back to front
// and drawn in one call over the scene (premultiplied: glowing shapes add light,
// the others cover), fogged like the meshes. Smoke and confetti turn with their
// spin; confetti strips flutter.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class ParticleBurst;
class Shader;
struct RenderSettings;

class ParticlePass {
  public:
    ParticlePass();
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    // Builds the shader and the quad buffers (once: later calls answer true); false
    // with `error`. A GL context is current.
    bool init(std::string& error);
    // Draws the bursts `camera` sees; returns the quads drawn (0: no draw call).
    int draw(const std::vector<ParticleBurst*>& bursts, const Camera& camera,
             const RenderSettings& settings);

  private:
    struct Quad {
        float depth;
        size_t offset;  // into the unsorted corners
    };
    void addQuads(const ParticleBurst& burst, const Camera& camera);
    void upload();
    void ensureIndices(size_t quads);
    void setUniforms(const Camera& camera, const RenderSettings& settings);

    std::unique_ptr<Shader> shader_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexedQuads_ = 0;
    std::vector<float> corners_;  // this frame's quads as they came
    std::vector<Quad> quads_;
    std::vector<float> sorted_;  // back to front, as uploaded
};

}  // namespace engine
