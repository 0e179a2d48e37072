#include "engine/render/ShadowPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <limits>

#include "engine/math/Frustum.h"
#include "engine/render/Camera.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"

namespace engine {

namespace {

// Below this radius in shadow-map texels a round shape's coarse mesh strays from
// the true outline by about a texel, so its shadow looks the same and costs a fifth.
constexpr float kCoarseShadowTexels = 24.0f;

// The lowest height any receiver reaches, less `margin`.
float lowestReceiver(const std::vector<DrawItem>& items, float margin) {
    float lowest = std::numeric_limits<float>::infinity();
    for (const DrawItem& it : items)
        if (it.renderer->receiveShadows) lowest = std::min(lowest, it.bottom);
    return lowest - margin;
}

}  // namespace

ShadowPass::ShadowPass() = default;
ShadowPass::~ShadowPass() = default;

bool ShadowPass::render(std::vector<DrawItem>& items, const Camera* main, const Light* light,
                        const RenderSettings& settings, InstanceBatcher& batcher,
                        RenderStats& stats, std::string& error) {
    ready_ = false;
    if (!light || !main || light->shadows == LightShadows::None || items.empty()) return true;
    if (!shader_) {
        shader_ =
            Shader::build("shadow shader", shaders::kShadowVert, shaders::kShadowFrag, error);
        if (!shader_) return false;
    }
    int res = std::clamp(settings.shadowResolution, 64, 8192);
    if (!ensureMap(res)) return true;
    Vec3 corners[8];
    ShadowMap::viewCorners(*main, std::min(settings.shadowDistance, main->farClip), corners);
    fit_ = ShadowMap::fit(light->direction(), corners, res);
    std::vector<size_t> order = casters(items, *main, *light, settings);
    chooseMeshes(items, order);
    stats.shadowCasters = int(order.size());
    stats.drawCalls += drawDepth(items, order, batcher);
    ready_ = true;
    return true;
}

bool ShadowPass::ensureMap(int resolution) {
    if (!map_ || map_->resolution() != resolution) map_ = std::make_unique<ShadowMap>(resolution);
    return map_->valid();
}

// Casters inside the light's box (its depth reaches back towards the light) whose
// shadow can fall into the view: the caster swept a way along the light must touch
// the camera's frustum. The sweep reaches half the shadowed distance, which covers
// the shadows of anything a level holds.
std::vector<size_t> ShadowPass::casters(const std::vector<DrawItem>& items, const Camera& main,
                                        const Light& light, const RenderSettings& settings) const {
    const Frustum box(fit_.viewProjection), view(main.viewProjection());
    // A light from above cannot shade anything lower than the lowest receiver,
    // so each caster's sweep ends where its bounds pass below that height. The
    // margin covers the filter's taps and the normal bias around a receiver.
    const Vec3 dir = light.direction().normalized();
    const float maxSweep = settings.shadowDistance * 0.5f;
    const float margin = fit_.texelWorld * (3.0f + 3.0f * std::max(0.0f, settings.shadowSoftness));
    const float lowest = lowestReceiver(items, margin);
    auto shadowInView = [&](const DrawItem& it) {
        float reach = maxSweep;
        if (dir.y < -1e-3f)
            reach = std::clamp((it.centre.y + it.radius - lowest) / -dir.y, 0.0f, maxSweep);
        return view.seesSweptSphere(it.centre, it.radius + margin, dir * reach);
    };
    std::vector<size_t> order;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        if (it.castShadows && box.seesSphere(it.centre, it.radius) && shadowInView(it))
            order.push_back(i);
    }
    return order;
}

// Casters small in the map draw their coarse mesh; the casters go in batches.
void ShadowPass::chooseMeshes(std::vector<DrawItem>& items, std::vector<size_t>& order) const {
    for (size_t i : order)
        items[i].mesh = items[i].radius < fit_.texelWorld * kCoarseShadowTexels ? items[i].coarse
                                                                                : items[i].full;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const DrawItem &x = items[a], &y = items[b];
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        if (x.doubleSided != y.doubleSided) return x.doubleSided < y.doubleSided;
        return x.mirrored < y.mirrored;
    });
}

int ShadowPass::drawDepth(const std::vector<DrawItem>& items, const std::vector<size_t>& order,
                          InstanceBatcher& batcher) {
    map_->begin();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    shader_->use();
    shader_->set("uViewProjection", fit_.viewProjection);
    int calls = batcher.draw(items, order, *shader_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return calls;
}

}  // namespace engine
