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

    // Builds the mesh shader and the picture sampler; false with `error`.
    bool init(std::string& error);
    // `white`: the plain picture of untextured materials.
    void draw(std::vector<DrawItem>& items, const Camera& camera, const Light* light,
              const ShadowPass& shadows, const RenderSettings& settings, InstanceBatcher& batcher,
              unsigned white, RenderStats& stats);

  private:
    // Batches of one mesh and material state, each front to back, and the batches
    // by their nearest item: near surfaces fill the depth buffer first, so hidden
    // pixels behind them are never shaded.
    static void sortOpaque(const std::vector<DrawItem>& items, std::vector<size_t>& order);
    void cull(std::vector<DrawItem>& items, const Camera& camera, std::vector<size_t>& opaque,
              std::vector<size_t>& blended) const;
    void setLight(const Camera& camera, const Light* light, const ShadowPass& shadows,
                  const RenderSettings& settings);
    void setShadows(const Camera& camera, const ShadowPass& shadows,
                    const RenderSettings& settings);
    void setAmbientAndFog(const RenderSettings& settings);

    std::unique_ptr<Shader> shader_;
    unsigned repeatSampler_ = 0;
};

}  // namespace engine
