#pragma once
// The meshes a camera sees, lit by the main light and shadowed by its map:
// culled to the view (shapes a few pixels across with their coarse mesh), then
// the opaque ones in batches front to back, then the blended ones back to front
// with depth writes off.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawItem.h"

namespace engine {

class Camera;
class InstanceBatcher;
class Light;
class Shader;
class ShadowPass;
struct RenderSettings;
struct RenderStats;

class MeshPass {
  public:
    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // Makes the picture sampler. The shader variants are built when first drawn with.
    void init();
    // `white`: the plain picture of untextured materials. False with `error` when a
    // shader variant it needs cannot be built.
    bool draw(std::vector<DrawItem>& items, const Camera& camera, const Light* light,
              const ShadowPass& shadows, const RenderSettings& settings, InstanceBatcher& batcher,
              unsigned white, RenderStats& stats, std::string& error);

  private:
    // Which parts of the surface shader a draw needs (its compiled-in paths).
    struct Variant {
        int shadows = 0;  // 0 none, 1 hard, 2 soft
        bool fog = false;
        bool textured = false;
        int key() const { return shadows * 4 + (fog ? 2 : 0) + (textured ? 1 : 0); }
    };
    // Batches of one mesh and material state, each front to back, and the batches
    // by their nearest item: near surfaces fill the depth buffer first, so hidden
    // pixels behind them are never shaded.
    static void sortOpaque(const std::vector<DrawItem>& items, std::vector<size_t>& order);
    void cull(std::vector<DrawItem>& items, const Camera& camera, std::vector<size_t>& opaque,
              std::vector<size_t>& blended) const;
    Shader* program(Variant v, std::string& error);
    // This frame's camera, light, shadow, ambient and fog values, into `s`.
    void setFrameValues(Shader& s, const Camera& camera, const Light* light,
                        const ShadowPass& shadows, const RenderSettings& settings, int shadowMode);

    std::unique_ptr<Shader> programs_[12];
    unsigned repeatSampler_ = 0;
};

}  // namespace engine
