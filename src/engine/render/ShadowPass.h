#pragma once
// The main light's shadow map for one frame: the map fitted around the main
// camera's view, the casters whose shadow can fall into that view (small ones
// with their coarse mesh), and their depth drawn from the light.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawItem.h"
#include "engine/render/ShadowMap.h"

namespace engine {

class Camera;
class InstanceBatcher;
class Light;
class Shader;
struct RenderSettings;
struct RenderStats;

class ShadowPass {
  public:
    ShadowPass();
    ~ShadowPass();

    // Draws this frame's map, or leaves none ready: no main camera or light, a
    // light without shadows, nothing to draw, or a map that cannot be made. The
    // depth shader is built the first time a map is drawn; false with `error` when
    // it cannot be.
    bool render(std::vector<DrawItem>& items, const Camera* main, const Light* light,
                const RenderSettings& settings, InstanceBatcher& batcher, RenderStats& stats,
                std::string& error);

    // Whether this frame's map was drawn (and may be sampled).
    bool ready() const { return ready_; }
    // The map's depth texture (0 before the first map).
    unsigned texture() const { return map_ ? map_->texture() : 0; }
    int resolution() const { return map_ ? map_->resolution() : 0; }
    const ShadowMap::Fit& fit() const { return fit_; }

  private:
    bool ensureMap(int resolution);
    std::vector<size_t> casters(const std::vector<DrawItem>& items, const Camera& main,
                                const Light& light, const RenderSettings& settings) const;
    void chooseMeshes(std::vector<DrawItem>& items, std::vector<size_t>& order) const;
    int drawDepth(const std::vector<DrawItem>& items, const std::vector<size_t>& order,
                  InstanceBatcher& batcher);

    std::unique_ptr<Shader> shader_;
    std::unique_ptr<ShadowMap> map_;
    ShadowMap::Fit fit_;
    bool ready_ = false;
};

}  // namespace engine
