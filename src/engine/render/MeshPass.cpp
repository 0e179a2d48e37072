#include "engine/render/MeshPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Frustum.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/ShadowPass.h"

namespace engine {

namespace {

// Below this bounding radius on screen in pixels a round shape's coarse mesh strays
// from the true outline by about a pixel, so it looks the same and costs a fifth.
constexpr float kCoarsePixels = 24.0f;

// Whether `x` goes before `y` among batches (any fixed order keeps a batch together).
bool batchLess(const DrawItem& x, const DrawItem& y) {
    if (x.mesh != y.mesh) return x.mesh < y.mesh;
    if (x.texture != y.texture) return x.texture < y.texture;
    if (x.doubleSided != y.doubleSided) return x.doubleSided < y.doubleSided;
    if (x.mirrored != y.mirrored) return x.mirrored < y.mirrored;
    if (x.tiling.x != y.tiling.x) return x.tiling.x < y.tiling.x;
    return x.tiling.y < y.tiling.y;
}

Vec3 rgb(Rgba c) {
    return {c.r, c.g, c.b};
}

}  // namespace

MeshPass::MeshPass() = default;

MeshPass::~MeshPass() {
    if (repeatSampler_ && GlContext::current()) glDeleteSamplers(1, &repeatSampler_);
}

void MeshPass::init() {
    glGenSamplers(1, &repeatSampler_);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(repeatSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

Shader* MeshPass::program(Variant v, std::string& error) {
    std::unique_ptr<Shader>& slot = programs_[v.key()];
    if (!slot) {
        const std::string defines = "#define SHADOWS " + std::to_string(v.shadows) +
                                    "\n#define FOG " + (v.fog ? "1" : "0") +
                                    "\n#define TEXTURED " + (v.textured ? "1" : "0") + "\n";
        slot = Shader::build("mesh shader", shaders::kMeshVert, shaders::kMeshFrag, error, defines);
        if (!slot) return nullptr;
        slot->use();
        slot->set("uTexture", 0);
        slot->set("uShadowMap", 1);
    }
    return slot.get();
}

bool MeshPass::draw(std::vector<DrawItem>& items, const Camera& camera, const Light* light,
                    const ShadowPass& shadows, const RenderSettings& settings,
                    InstanceBatcher& batcher, unsigned white, RenderStats& stats,
                    std::string& error) {
    std::vector<size_t> opaque, blended;
    cull(items, camera, opaque, blended);
    sortOpaque(items, opaque);
    std::stable_sort(blended.begin(), blended.end(),
                     [&](size_t a, size_t b) { return items[a].depth > items[b].depth; });
    stats.meshesDrawn += int(opaque.size() + blended.size());
    if (opaque.empty() && blended.empty()) return true;

    int shadowMode = 0;
    if (light && light->shadows != LightShadows::None && shadows.ready())
        shadowMode = light->shadows == LightShadows::Hard ? 1 : 2;
    // The plain and the textured variant, each only when some item needs it.
    bool anyPlain = false, anyTextured = false;
    for (const auto* list : {&opaque, &blended})
        for (size_t i : *list) (items[i].texture != white ? anyTextured : anyPlain) = true;
    Shader* plain = nullptr;
    Shader* textured = nullptr;
    if (anyPlain && !(plain = program({shadowMode, settings.fog, false}, error))) return false;
    if (anyTextured && !(textured = program({shadowMode, settings.fog, true}, error)))
        return false;
    for (Shader* s : {plain, textured})
        if (s) setFrameValues(*s, camera, light, shadows, settings, shadowMode);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows.texture());
    glBindSampler(1, 0);
    glBindSampler(0, repeatSampler_);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    const InstanceBatcher::Programs programs{plain, textured, white};
    for (Shader* s : {plain, textured})
        if (s) {
            s->use();
            s->set("uBlended", 0.0f);
        }
    stats.drawCalls += batcher.draw(items, opaque, programs);

    if (!blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (Shader* s : {plain, textured})
            if (s) {
                s->use();
                s->set("uBlended", 1.0f);
            }
        stats.drawCalls += batcher.draw(items, blended, programs);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindSampler(0, 0);
    return true;
}

// The items the camera sees, with their depth along its view and the mesh to draw.
void MeshPass::cull(std::vector<DrawItem>& items, const Camera& camera, std::vector<size_t>& opaque,
                    std::vector<size_t>& blended) const {
    const Frustum frustum(camera.viewProjection());
    const Vec3 camPos = camera.transform().position();
    const Vec3 camFwd = camera.transform().forward();
    const float pixelsPerMetre =
        float(Screen::height) * 0.5f /
        std::tan(Mathf::Clamp(camera.fieldOfView, 1e-2f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    for (size_t i = 0; i < items.size(); ++i) {
        DrawItem& it = items[i];
        if (!camera.seesLayer(it.layer) || !frustum.seesSphere(it.centre, it.radius)) continue;
        it.depth = Vec3::dot(it.centre - camPos, camFwd);
        float pixels = it.radius * pixelsPerMetre / std::max(it.depth, camera.nearClip);
        it.mesh = pixels < kCoarsePixels ? it.coarse : it.full;
        (it.blended ? blended : opaque).push_back(i);
    }
}

void MeshPass::setFrameValues(Shader& s, const Camera& camera, const Light* light,
                              const ShadowPass& shadows, const RenderSettings& settings,
                              int shadowMode) {
    s.use();
    s.set("uViewProjection", camera.viewProjection());
    s.set("uCameraPosition", camera.transform().position());
    Vec3 toLight{0, 1, 0};
    Vec3 lightColour{0, 0, 0};
    if (light) {
        toLight = -light->direction().normalized();
        float k = std::max(0.0f, light->intensity);
        lightColour = {light->colour.r * k, light->colour.g * k, light->colour.b * k};
        s.set("uShadowStrength", Mathf::Clamp01(light->shadowStrength));
    }
    s.set("uLightDirection", toLight);
    s.set("uLightColour", lightColour);
    if (shadowMode) {
        const Mat4 bias = Mat4::translation({0.5f, 0.5f, 0.5f}) * Mat4::scale({0.5f, 0.5f, 0.5f});
        s.set("uShadowMatrix", bias * shadows.fit().viewProjection);
        float texel = 1.0f / float(shadows.resolution());
        float soft = std::max(0.0f, settings.shadowSoftness);
        s.set("uShadowTexel", Vec2{texel * soft, texel * soft});
        s.set("uNormalBias", shadows.fit().texelWorld * (1.0f + soft));
        s.set("uShadowDistance", std::min(settings.shadowDistance, camera.farClip));
    }
    s.set("uAmbientSky", rgb(settings.ambient));
    s.set("uAmbientGround", rgb(settings.ambientGround));
    if (settings.fog) {
        s.set("uFogColour", rgb(settings.fogColour));
        s.set("uFogRange",
              Vec2{settings.fogStart, std::max(settings.fogEnd, settings.fogStart + 0.01f)});
    }
}

void MeshPass::sortOpaque(const std::vector<DrawItem>& items, std::vector<size_t>& order) {
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const DrawItem &x = items[a], &y = items[b];
        if (!x.sameBatch(y)) return batchLess(x, y);
        return x.depth < y.depth;
    });
    struct Run {
        size_t begin, end;
        float nearest;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && items[order[i]].sameBatch(items[order[j]])) ++j;
        runs.push_back({i, j, items[order[i]].depth});
        i = j;
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
    std::vector<size_t> sorted;
    sorted.reserve(order.size());
    for (const Run& r : runs)
        sorted.insert(sorted.end(), order.begin() + long(r.begin), order.begin() + long(r.end));
    order.swap(sorted);
}

}  // namespace engine
