#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/services/ReplaceFile.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasPainter.h"
#include "engine/render/GlContext.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/ImageEffectContext.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/render/Shader.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// ------------------------------------------------------------------ shaders

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aColour;
layout(location = 11) in vec4 aEmission;
layout(location = 12) in vec4 aParams;
uniform mat4 uViewProjection;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
// Per-instance values are the same at every corner: flat, so they are not interpolated.
flat out vec4 vColour;
flat out vec3 vEmission;
flat out vec2 vParams;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    // Mesh uv (0, 0) is the picture's bottom-left; pictures are stored top row first.
    vUv = vec2(aUv.x, 1.0 - aUv.y) * uTiling;
    vColour = aColour;
    vEmission = aEmission.rgb;
    vParams = aParams.xy;
    gl_Position = uViewProjection * world;
}
)";

const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColour;
flat in vec3 vEmission;
flat in vec2 vParams;
uniform sampler2D uTexture;
uniform int uTextured;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform int uShadowMode;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform float uNormalBias;
uniform float uShadowDistance;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
uniform float uBlended;
out vec4 fragColour;

// Four taps of the hardware's 2 x 2 filtered comparison: sixteen depth tests
// in all, on a disc turned from pixel to pixel so the filter's pattern does not
// show (a fixed set of turns: no trigonometry per pixel).
const vec2 kTaps[4] = vec2[4](vec2(-0.54, -0.28), vec2(0.28, -0.54), vec2(0.54, 0.28),
                              vec2(-0.28, 0.54));
const vec2 kTurns[4] = vec2[4](vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0),
                               vec2(-0.7071, 0.7071));

float lightReaching(vec3 n) {
    if (uShadowMode == 0 || vParams.y < 0.5) return 1.0;
    vec3 c = (uShadowMatrix * vec4(vWorld + n * uNormalBias, 1.0)).xyz;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float lit;
    if (uShadowMode == 1) {
        lit = texture(uShadowMap, c);
    } else {
        // Turned by 0, 45, 90 or 135 degrees by the pixel's place in a 2 x 2 cell.
        int k = int(mod(gl_FragCoord.x, 2.0)) + 2 * int(mod(gl_FragCoord.y, 2.0));
        vec2 cs = kTurns[k];
        mat2 turn = mat2(cs.x, cs.y, -cs.y, cs.x);
        lit = 0.0;
        for (int i = 0; i < 4; ++i)
            lit += texture(uShadowMap, vec3(c.xy + turn * kTaps[i] * uShadowTexel, c.z));
        lit *= 0.25;
    }
    float d = length(vWorld - uCameraPosition);
    return mix(lit, 1.0, smoothstep(uShadowDistance * 0.8, uShadowDistance, d));
}

void main() {
    // Untextured materials use the white picture: skip the filtered fetch.
    vec4 tex = uTextured == 1 ? texture(uTexture, vUv) : vec4(1.0);
    vec3 albedo = vColour.rgb * tex.rgb;
    float alpha = vColour.a * tex.a;
    vec3 colour = albedo;
    if (vParams.x < 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float direct = max(dot(n, uLightDirection), 0.0);
        float shade = direct > 0.0 ? mix(1.0, lightReaching(n), uShadowStrength) : 1.0;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        colour = albedo * (ambient + uLightColour * (direct * shade));
    }
    colour += vEmission;
    if (uFog == 1) {
        float d = length(vWorld - uCameraPosition);
        float f = clamp((uFogRange.y - d) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        colour = mix(uFogColour, colour, f);
    }
    fragColour = vec4(colour, uBlended > 0.5 ? alpha : 1.0);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Depth only: no colour is written, so the rasteriser can skip shading.
const char* kShadowFragment = R"(
void main() {}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aKind;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec2 uFogRange;
out vec2 vUv;
out vec4 vColour;
out vec2 vKind;
out float vFog;
void main() {
    vUv = aUv;
    vColour = aColour;
    vKind = aKind;
    float d = length(aPosition - uCameraPosition);
    vFog = uFog == 1 ? clamp((uFogRange.y - d) / (uFogRange.y - uFogRange.x), 0.0, 1.0) : 1.0;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec2 vKind;
in float vFog;
uniform vec3 uFogColour;
out vec4 fragColour;
void main() {
    vec2 p = vUv * 2.0 - 1.0;
    float r = length(p);
    float a;
    if (vKind.x < 0.5) {            // smoke: a soft puff
        a = smoothstep(1.0, 0.2, r);
    } else if (vKind.x < 1.5) {     // sparkle: bright core and four rays
        float core = smoothstep(0.45, 0.0, r);
        float rays = max(smoothstep(0.14, 0.0, abs(p.x)), smoothstep(0.14, 0.0, abs(p.y)));
        a = clamp(core + rays * smoothstep(1.0, 0.1, r), 0.0, 1.0);
    } else if (vKind.x < 2.5) {     // confetti: a paper strip
        a = 1.0;
    } else {                        // flash: a glow
        a = smoothstep(1.0, 0.0, r);
        a *= a;
    }
    float alpha = vColour.a * a;
    vec3 c = mix(uFogColour, vColour.rgb, vFog);
    // Premultiplied: additive shapes add light, the others cover.
    fragColour = vec4(c * alpha, alpha * (1.0 - vKind.y));
}
)";

constexpr int kInstanceFloats = 37;
// Below these sizes (bounding radius on screen in pixels, in shadow-map texels)
// a round shape's coarse mesh strays from the true outline by about a pixel, so
// it looks the same and costs a fifth.
constexpr float kCoarsePixels = 24.0f;
constexpr float kCoarseShadowTexels =
    24.0f;  // model 16, normal matrix 9, colour 4, emission 4, params 4

Mat4 localMatrix(const Transform& t) {
    return Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
}

Mat4 worldMatrix(const Transform& t) {
    Mat4 m = localMatrix(t);
    for (const Transform* p = t.parent(); p; p = p->parent()) m = localMatrix(*p) * m;
    return m;
}

struct Plane {
    Vec3 n;
    float d;
};

void frustumPlanes(const Mat4& vp, Plane (&out)[6]) {
    auto row = [&](int r) {
        return std::array<float, 4>{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)};
    };
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const std::array<float, 4>* rows[3] = {&r0, &r1, &r2};
    int k = 0;
    for (int i = 0; i < 3; ++i)
        for (int s = -1; s <= 1; s += 2) {
            const auto& r = *rows[i];
            Vec3 n{r3[0] + float(s) * r[0], r3[1] + float(s) * r[1], r3[2] + float(s) * r[2]};
            float d = r3[3] + float(s) * r[3];
            float len = n.magnitude();
            if (len > 0) {
                n = n / len;
                d /= len;
            }
            out[k++] = {n, d};
        }
}

bool sphereVisible(const Plane (&planes)[6], Vec3 c, float r) {
    for (const Plane& p : planes)
        if (Vec3::dot(p.n, c) + p.d < -r) return false;
    return true;
}

}  // namespace

// ------------------------------------------------------------------ GL state

struct Renderer::Gpu {
    void* context = nullptr;
    std::unique_ptr<Shader> mesh, shadow, particle;
    CanvasPainter canvas;
    GpuMeshCache meshes;
    TextureCache textures;
    RenderTargetPool pool;
    std::unique_ptr<ImageEffectContext> effects;
    std::unique_ptr<RenderTarget> frame;
    std::unique_ptr<ShadowMap> shadowMap;
    ShadowMap::Fit shadowFit;
    bool shadowsReady = false;
    unsigned instanceBuffer = 0;
    unsigned repeatSampler = 0, clampSampler = 0;
    unsigned particleVao = 0, particleVbo = 0, particleIbo = 0;
    size_t particleQuads = 0;
    std::vector<float> instanceData;
    std::vector<float> particleData;

    Gpu() : effects(std::make_unique<ImageEffectContext>(pool)) {}
    ~Gpu() {
        if (!GlContext::current()) return;
        if (instanceBuffer) glDeleteBuffers(1, &instanceBuffer);
        if (repeatSampler) glDeleteSamplers(1, &repeatSampler);
        if (clampSampler) glDeleteSamplers(1, &clampSampler);
        if (particleVao) glDeleteVertexArrays(1, &particleVao);
        if (particleVbo) glDeleteBuffers(1, &particleVbo);
        if (particleIbo) glDeleteBuffers(1, &particleIbo);
    }
};

struct Renderer::Item {
    MeshRenderer* renderer = nullptr;
    const GpuMesh* mesh = nullptr;  // what the current pass draws: full or coarse
    const GpuMesh *full = nullptr, *coarse = nullptr;
    unsigned texture = 0;
    int layer = 0;
    Vec3 centre;
    float radius = 0;
    float bottom = 0;  // lowest world height of its bounds
    bool blended = false, doubleSided = false, mirrored = false, castShadows = false;
    Vec2 tiling{1, 1};
    float depth = 0;  // along the current camera's forward axis
    float instance[kInstanceFloats];
};

// ------------------------------------------------------------------ registers

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Names made in a context that is no longer current are simply forgotten.
    bool stale = gpu_ && gpu_->context != GlContext::handle();
    if (stale) GlContext::setSuppressed(true);
    gpu_.reset();
    if (stale) GlContext::setSuppressed(false);
}

template <typename T>
static void addUnique(std::vector<T*>& v, T* p) {
    if (p && std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}

void Renderer::add(MeshRenderer* r) {
    addUnique(meshRenderers_, r);
}
void Renderer::remove(MeshRenderer* r) {
    std::erase(meshRenderers_, r);
}
void Renderer::add(Camera* c) {
    addUnique(cameras_, c);
}
void Renderer::remove(Camera* c) {
    std::erase(cameras_, c);
}
void Renderer::add(Light* l) {
    addUnique(lights_, l);
}
void Renderer::remove(Light* l) {
    std::erase(lights_, l);
}
void Renderer::add(ParticleBurst* p) {
    addUnique(bursts_, p);
}
void Renderer::remove(ParticleBurst* p) {
    std::erase(bursts_, p);
}

Camera* Renderer::mainCamera() const {
    Camera* lowest = nullptr;
    for (Camera* c : cameras_) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->entity().name() == "Main Camera" || c->entity().tag() == "MainCamera") return c;
        if (!lowest || c->depth < lowest->depth) lowest = c;
    }
    return lowest;
}

Light* Renderer::mainLight() const {
    Light* best = nullptr;
    for (Light* l : lights_)
        if (l->isActiveAndEnabled() && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

RenderTargetPool* Renderer::targetPool() {
    return gpu_ ? &gpu_->pool : nullptr;
}

void Renderer::onAnimation(float dt) {
    for (ParticleBurst* p : std::vector<ParticleBurst*>(bursts_)) p->advance(dt);
}

void Renderer::onSceneLoaded(Scene& scene) {
    std::vector<std::string> errors;
    settings_ = RenderSettings::fromYaml(SceneLoader::settings(scene.name()),
                                         "scenes/" + scene.name() + ".yaml", errors);
    for (const std::string& e : errors) Log::warn(e);
}

void Renderer::releaseGpu() {
    bool stale = gpu_ && (!GlContext::current() || gpu_->context != GlContext::handle());
    if (stale) GlContext::setSuppressed(true);
    gpu_.reset();
    if (stale) GlContext::setSuppressed(false);
    hasFrame_ = false;
}

void Renderer::onDraw() {
    if (GlContext::current()) draw();
}

// ------------------------------------------------------------------ set-up

bool Renderer::ensureGpu() {
    if (broken_) return false;
    void* ctx = GlContext::handle();
    if (gpu_ && gpu_->context != ctx) {
        // A new context: everything made in the old one is gone with it.
        GlContext::setSuppressed(true);
        gpu_.reset();
        GlContext::setSuppressed(false);
    }
    if (gpu_) return true;
    auto g = std::make_unique<Gpu>();
    g->context = ctx;
    std::string error;
    g->mesh = Shader::build("mesh shader", kMeshVertex, kMeshFragment, error);
    if (g->mesh) g->shadow = Shader::build("shadow shader", kShadowVertex, kShadowFragment, error);
    if (g->shadow)
        g->particle = Shader::build("particle shader", kParticleVertex, kParticleFragment, error);
    if (g->particle && !g->canvas.init(error)) g->particle.reset();
    if (!g->particle) {
        Log::error("drawing is off: " + error);
        broken_ = true;
        return false;
    }
    glGenBuffers(1, &g->instanceBuffer);
    glGenSamplers(1, &g->repeatSampler);
    glSamplerParameteri(g->repeatSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(g->repeatSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(g->repeatSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(g->repeatSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenSamplers(1, &g->clampSampler);
    glSamplerParameteri(g->clampSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(g->clampSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(g->clampSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(g->clampSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &g->particleVao);
    glGenBuffers(1, &g->particleVbo);
    glGenBuffers(1, &g->particleIbo);
    glBindVertexArray(g->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g->particleVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->particleIbo);
    const GLsizei stride = 11 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(20));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(36));
    glBindVertexArray(0);
    gpu_ = std::move(g);
    return true;
}

// ------------------------------------------------------------------ per frame

void Renderer::prepareItems() {
    items_.clear();
    items_.reserve(meshRenderers_.size());
    for (MeshRenderer* mr : meshRenderers_) {
        if (!mr->isActiveAndEnabled()) continue;
        std::shared_ptr<Mesh> mesh = mr->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        const GpuMesh* gm = gpu_->meshes.get(*mesh);
        if (!gm) continue;
        std::shared_ptr<Mesh> coarseMesh = mr->coarseMesh();
        const GpuMesh* gc = coarseMesh ? gpu_->meshes.get(*coarseMesh) : nullptr;
        const Material* mat = mr->drawnMaterial();
        Item it;
        it.renderer = mr;
        it.mesh = it.full = gm;
        it.coarse = gc ? gc : gm;
        it.layer = mr->entity().layer();
        it.texture = gpu_->textures.get(mat ? mat->picture : nullptr);
        it.blended = mat && mat->blended();
        it.doubleSided = mat && mat->doubleSided;
        it.tiling = mat ? mat->tiling : Vec2{1, 1};
        it.castShadows = mr->castShadows && !it.blended;

        Mat4 m = worldMatrix(mr->transform());
        Vec3 c0{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, c1{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
            c2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
        // Normals go through the inverse transpose: the cofactors, by the sign of the determinant.
        Vec3 n0 = Vec3::Cross(c1, c2), n1 = Vec3::Cross(c2, c0), n2 = Vec3::Cross(c0, c1);
        float det = Vec3::dot(c0, n0);
        it.mirrored = det < 0;
        float sgn = det < 0 ? -1.0f : 1.0f;
        Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
        Vec3 half = (hi - lo) * 0.5f;
        it.centre = m.transformAffine((lo + hi) * 0.5f);
        float maxScale = std::max({c0.magnitude(), c1.magnitude(), c2.magnitude()});
        it.radius = half.magnitude() * maxScale;
        it.bottom = it.centre.y - (std::fabs(m.at(1, 0)) * half.x + std::fabs(m.at(1, 1)) * half.y +
                                   std::fabs(m.at(1, 2)) * half.z);

        float* f = it.instance;
        std::memcpy(f, m.m, 16 * sizeof(float));
        const Vec3 ns[3] = {n0 * sgn, n1 * sgn, n2 * sgn};
        for (int i = 0; i < 3; ++i) {
            f[16 + i * 3] = ns[i].x;
            f[17 + i * 3] = ns[i].y;
            f[18 + i * 3] = ns[i].z;
        }
        Rgba col = mat ? mat->colour : Rgba::white();
        Rgba em = mat ? mat->emission : Rgba::black();
        float* rest = f + 25;
        const float values[12] = {col.r,
                                  col.g,
                                  col.b,
                                  col.a,
                                  em.r,
                                  em.g,
                                  em.b,
                                  0,
                                  mat && mat->unlit ? 1.0f : 0.0f,
                                  mr->receiveShadows ? 1.0f : 0.0f,
                                  0,
                                  0};
        std::memcpy(rest, values, sizeof(values));
        items_.push_back(it);
    }
}

void Renderer::drawInstances(const std::vector<size_t>& order, bool shadowPass) {
    if (order.empty()) return;
    Gpu& g = *gpu_;
    g.instanceData.resize(order.size() * kInstanceFloats);
    for (size_t i = 0; i < order.size(); ++i)
        std::memcpy(&g.instanceData[i * kInstanceFloats], items_[order[i]].instance,
                    kInstanceFloats * sizeof(float));
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.instanceData.size() * sizeof(float)),
                 g.instanceData.data(), GL_STREAM_DRAW);
    Shader& shader = shadowPass ? *g.shadow : *g.mesh;
    const GLsizei stride = kInstanceFloats * sizeof(float);
    int cullState = -1;  // 0 none, 1 back (normal), 2 back (mirrored)
    const unsigned white = shadowPass ? 0 : g.textures.white();
    size_t start = 0;
    while (start < order.size()) {
        const Item& first = items_[order[start]];
        size_t end = start + 1;
        while (end < order.size()) {
            const Item& o = items_[order[end]];
            if (o.mesh != first.mesh || o.mirrored != first.mirrored ||
                o.doubleSided != first.doubleSided ||
                (!shadowPass && (o.texture != first.texture || !(o.tiling == first.tiling))))
                break;
            ++end;
        }
        int cull = first.doubleSided ? 0 : first.mirrored ? 2 : 1;
        if (cull != cullState) {
            if (cull == 0) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
                glFrontFace(cull == 1 ? GL_CW : GL_CCW);
            }
            cullState = cull;
        }
        if (!shadowPass) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, first.texture);
            shader.set("uTiling", first.tiling);
            shader.set("uTextured", first.texture != white ? 1 : 0);
        }
        glBindVertexArray(first.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
        const size_t base = start * kInstanceFloats * sizeof(float);
        for (int i = 0; i < 4; ++i)
            glVertexAttribPointer(GLuint(GpuMeshCache::kModel + i), 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + size_t(i) * 16));
        for (int i = 0; i < 3; ++i)
            glVertexAttribPointer(GLuint(GpuMeshCache::kNormalMatrix + i), 3, GL_FLOAT, GL_FALSE,
                                  stride,
                                  reinterpret_cast<const void*>(base + 64 + size_t(i) * 12));
        glVertexAttribPointer(GpuMeshCache::kColour, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + 100));
        glVertexAttribPointer(GpuMeshCache::kEmission, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + 116));
        glVertexAttribPointer(GpuMeshCache::kParams, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + 132));
        glDrawElementsInstanced(GL_TRIANGLES, first.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(end - start));
        ++stats_.drawCalls;
        start = end;
    }
    glBindVertexArray(0);
    glFrontFace(GL_CW);
}

void Renderer::renderShadows(Camera& main, Light& light) {
    Gpu& g = *gpu_;
    int res = std::clamp(settings_.shadowResolution, 64, 8192);
    if (!g.shadowMap || g.shadowMap->resolution() != res)
        g.shadowMap = std::make_unique<ShadowMap>(res);
    if (!g.shadowMap->valid()) return;
    Vec3 corners[8];
    ShadowMap::viewCorners(main, std::min(settings_.shadowDistance, main.farClip), corners);
    g.shadowFit = ShadowMap::fit(light.direction(), corners, res);
    const ShadowMap::Fit& fit = g.shadowFit;
    // Casters inside the light's box (its depth reaches back towards the light)
    // whose shadow can fall into the view: the caster swept a way along the light
    // must touch the camera's frustum. The sweep reaches half the shadowed
    // distance, which covers the shadows of anything a level holds.
    Plane planes[6], view[6];
    frustumPlanes(fit.viewProjection, planes);
    frustumPlanes(main.viewProjection(), view);
    // A light from above cannot shade anything lower than the lowest receiver,
    // so each caster's sweep ends where its bounds pass below that height. The
    // margin covers the filter's taps and the normal bias around a receiver.
    const Vec3 dir = light.direction().normalized();
    const float maxSweep = settings_.shadowDistance * 0.5f;
    const float margin = fit.texelWorld * (3.0f + 3.0f * std::max(0.0f, settings_.shadowSoftness));
    float lowest = std::numeric_limits<float>::infinity();
    for (const Item& it : items_)
        if (it.renderer->receiveShadows) lowest = std::min(lowest, it.bottom);
    lowest -= margin;
    auto shadowInView = [&](const Item& it) {
        float reach = maxSweep;
        if (dir.y < -1e-3f)
            reach = std::clamp((it.centre.y + it.radius - lowest) / -dir.y, 0.0f, maxSweep);
        const Vec3 sweep = dir * reach;
        const float r = it.radius + margin;
        for (const Plane& p : view) {
            float a = Vec3::dot(p.n, it.centre) + p.d, b = a + Vec3::dot(p.n, sweep);
            if (a < -r && b < -r) return false;
        }
        return true;
    };
    std::vector<size_t> order;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.castShadows && sphereVisible(planes, it.centre, it.radius) && shadowInView(it))
            order.push_back(i);
    }
    // Casters small in the shadow map draw their coarse mesh.
    for (size_t i : order)
        items_[i].mesh = items_[i].radius < fit.texelWorld * kCoarseShadowTexels ? items_[i].coarse
                                                                                 : items_[i].full;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Item &x = items_[a], &y = items_[b];
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        if (x.doubleSided != y.doubleSided) return x.doubleSided < y.doubleSided;
        return x.mirrored < y.mirrored;
    });
    stats_.shadowCasters = int(order.size());
    g.shadowMap->begin();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    g.shadow->use();
    g.shadow->set("uViewProjection", fit.viewProjection);
    drawInstances(order, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    g.shadowsReady = true;
}

void Renderer::sortOpaque(std::vector<size_t>& order) const {
    auto sameBatch = [&](const Item& x, const Item& y) {
        return x.mesh == y.mesh && x.texture == y.texture && x.doubleSided == y.doubleSided &&
               x.mirrored == y.mirrored && x.tiling == y.tiling;
    };
    auto batchLess = [&](const Item& x, const Item& y) {
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        if (x.texture != y.texture) return x.texture < y.texture;
        if (x.doubleSided != y.doubleSided) return x.doubleSided < y.doubleSided;
        if (x.mirrored != y.mirrored) return x.mirrored < y.mirrored;
        if (x.tiling.x != y.tiling.x) return x.tiling.x < y.tiling.x;
        return x.tiling.y < y.tiling.y;
    };
    // Batches of one mesh and material state (one instanced draw each), each
    // front to back, and the batches by their nearest item: near surfaces fill
    // the depth buffer first, so hidden pixels behind them are never shaded.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Item &x = items_[a], &y = items_[b];
        if (!sameBatch(x, y)) return batchLess(x, y);
        return x.depth < y.depth;
    });
    struct Run {
        size_t begin, end;
        float nearest;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && sameBatch(items_[order[i]], items_[order[j]])) ++j;
        runs.push_back({i, j, items_[order[i]].depth});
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

void Renderer::drawScene(Camera& camera, Light* light) {
    Gpu& g = *gpu_;
    Mat4 vp = camera.viewProjection();
    Plane planes[6];
    frustumPlanes(vp, planes);
    Vec3 camPos = camera.transform().position();
    Vec3 camFwd = camera.transform().forward();
    std::vector<size_t> opaque, blended;
    const float pixelsPerMetre =
        float(Screen::height) * 0.5f /
        std::tan(Mathf::Clamp(camera.fieldOfView, 1e-2f, 179.0f) * Mathf::Deg2Rad * 0.5f);
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& it = items_[i];
        if (!camera.seesLayer(it.layer) || !sphereVisible(planes, it.centre, it.radius)) continue;
        it.depth = Vec3::dot(it.centre - camPos, camFwd);
        // Shapes a few pixels across draw their coarse mesh.
        float pixels = it.radius * pixelsPerMetre / std::max(it.depth, camera.nearClip);
        it.mesh = pixels < kCoarsePixels ? it.coarse : it.full;
        (it.blended ? blended : opaque).push_back(i);
    }
    sortOpaque(opaque);
    std::stable_sort(blended.begin(), blended.end(),
                     [&](size_t a, size_t b) { return items_[a].depth > items_[b].depth; });
    stats_.meshesDrawn += int(opaque.size() + blended.size());

    Shader& s = *g.mesh;
    s.use();
    s.set("uViewProjection", vp);
    s.set("uCameraPosition", camPos);
    s.set("uTexture", 0);
    s.set("uShadowMap", 1);
    Vec3 toLight{0, 1, 0};
    Vec3 lightColour{0, 0, 0};
    int shadowMode = 0;
    if (light) {
        toLight = -light->direction().normalized();
        float k = std::max(0.0f, light->intensity);
        lightColour = {light->colour.r * k, light->colour.g * k, light->colour.b * k};
        if (light->shadows != LightShadows::None && g.shadowsReady)
            shadowMode = light->shadows == LightShadows::Hard ? 1 : 2;
        s.set("uShadowStrength", Mathf::Clamp01(light->shadowStrength));
    }
    s.set("uLightDirection", toLight);
    s.set("uLightColour", lightColour);
    s.set("uShadowMode", shadowMode);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadowMap ? g.shadowMap->texture() : 0);
    glBindSampler(1, 0);
    if (shadowMode) {
        Mat4 bias = Mat4::translation({0.5f, 0.5f, 0.5f}) * Mat4::scale({0.5f, 0.5f, 0.5f});
        s.set("uShadowMatrix", bias * g.shadowFit.viewProjection);
        float texel = 1.0f / float(g.shadowMap->resolution());
        float soft = std::max(0.0f, settings_.shadowSoftness);
        s.set("uShadowTexel", Vec2{texel * soft, texel * soft});
        s.set("uNormalBias", g.shadowFit.texelWorld * (1.0f + soft));
        s.set("uShadowDistance", std::min(settings_.shadowDistance, camera.farClip));
    }
    s.set("uAmbientSky", Vec3{settings_.ambient.r, settings_.ambient.g, settings_.ambient.b});
    s.set("uAmbientGround",
          Vec3{settings_.ambientGround.r, settings_.ambientGround.g, settings_.ambientGround.b});
    s.set("uFog", settings_.fog ? 1 : 0);
    s.set("uFogColour", Vec3{settings_.fogColour.r, settings_.fogColour.g, settings_.fogColour.b});
    s.set("uFogRange",
          Vec2{settings_.fogStart, std::max(settings_.fogEnd, settings_.fogStart + 0.01f)});
    glBindSampler(0, g.repeatSampler);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    s.set("uBlended", 0.0f);
    drawInstances(opaque, false);

    if (!blended.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        s.set("uBlended", 1.0f);
        drawInstances(blended, false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindSampler(0, 0);
    drawParticles(camera);
}

void Renderer::drawParticles(Camera& camera) {
    Gpu& g = *gpu_;
    struct Quad {
        float depth;
        size_t offset;
    };
    Vec3 camPos = camera.transform().position();
    Vec3 fwd = camera.transform().forward(), right = camera.transform().right(),
         up = camera.transform().up();
    std::vector<float> verts;
    std::vector<Quad> quads;
    for (ParticleBurst* b : bursts_) {
        if (!b->isActiveAndEnabled() || !camera.seesLayer(b->entity().layer())) continue;
        float kind = b->shape == ParticleShape::Smoke      ? 0.0f
                     : b->shape == ParticleShape::Sparkles ? 1.0f
                     : b->shape == ParticleShape::Confetti ? 2.0f
                                                           : 3.0f;
        float add = b->additive() ? 1.0f : 0.0f;
        for (const ParticleBurst::Particle& p : b->particles()) {
            float size = b->sizeOf(p), alpha = b->alphaOf(p) * p.colour.a;
            if (size <= 0 || alpha <= 0.003f) continue;
            float depth = Vec3::dot(p.position - camPos, fwd);
            if (depth <= camera.nearClip) continue;
            Vec3 r = right, u = up;
            float w = size, h = size;
            if (b->shape == ParticleShape::Confetti || b->shape == ParticleShape::Smoke) {
                float c = std::cos(p.spin), s = std::sin(p.spin);
                r = right * c + up * s;
                u = up * c - right * s;
            }
            if (b->shape == ParticleShape::Confetti) {
                w = size * (0.25f + 0.75f * std::fabs(std::cos(p.spin * 0.7f)));
                h = size * 0.5f;
            }
            const Vec3 corners[4] = {p.position - r * w - u * h, p.position + r * w - u * h,
                                     p.position + r * w + u * h, p.position - r * w + u * h};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            quads.push_back({depth, verts.size()});
            for (int i = 0; i < 4; ++i)
                verts.insert(verts.end(),
                             {corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1],
                              p.colour.r, p.colour.g, p.colour.b, alpha, kind, add});
        }
    }
    stats_.particles += int(quads.size());
    if (quads.empty()) return;
    std::sort(quads.begin(), quads.end(),
              [](const Quad& a, const Quad& b) { return a.depth > b.depth; });
    g.particleData.clear();
    g.particleData.reserve(verts.size());
    for (const Quad& q : quads)
        g.particleData.insert(g.particleData.end(), verts.begin() + long(q.offset),
                              verts.begin() + long(q.offset + 44));
    glBindVertexArray(g.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.particleData.size() * sizeof(float)),
                 g.particleData.data(), GL_STREAM_DRAW);
    if (g.particleQuads < quads.size()) {
        g.particleQuads = std::max(quads.size(), g.particleQuads * 2);
        std::vector<std::uint32_t> idx;
        for (std::uint32_t i = 0; i < g.particleQuads; ++i) {
            std::uint32_t b = i * 4;
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
    }
    Shader& s = *g.particle;
    s.use();
    s.set("uViewProjection", camera.viewProjection());
    s.set("uCameraPosition", camPos);
    s.set("uFog", settings_.fog ? 1 : 0);
    s.set("uFogRange",
          Vec2{settings_.fogStart, std::max(settings_.fogEnd, settings_.fogStart + 0.01f)});
    s.set("uFogColour", Vec3{settings_.fogColour.r, settings_.fogColour.g, settings_.fogColour.b});
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, GLsizei(quads.size() * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void Renderer::renderCamera(Camera& camera, Light* light) {
    Gpu& g = *gpu_;
    RenderTarget& frame = *g.frame;
    std::vector<ImageEffect*> effects;
    for (ImageEffect* e : camera.entity().getComponents<ImageEffect>())
        if (e->isActiveAndEnabled()) effects.push_back(e);
    RenderTarget* target = effects.empty() ? &frame : g.pool.get(frame.width(), frame.height());
    target->bind();
    if (target != &frame &&
        (camera.clearMode == CameraClear::Depth || camera.clearMode == CameraClear::Nothing)) {
        // The overlay's effects see what is already in the frame.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->framebuffer());
        glBlitFramebuffer(0, 0, frame.width(), frame.height(), 0, 0, frame.width(), frame.height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        target->bind();
    }
    glDepthMask(GL_TRUE);
    switch (camera.clearMode) {
        case CameraClear::Sky:
        case CameraClear::Colour: {
            Rgba c =
                camera.clearMode == CameraClear::Sky ? settings_.clearColour : camera.clearColour;
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClear::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }
    drawScene(camera, light);

    RenderTarget* source = target;
    for (size_t i = 0; i < effects.size(); ++i) {
        bool last = i + 1 == effects.size();
        RenderTarget* dest = last ? &frame : g.pool.get(frame.width(), frame.height());
        effects[i]->render(*source, *dest, *g.effects);
        g.pool.release(source);
        source = dest;
    }
}

void Renderer::draw() {
    if (!GlContext::current()) return;
    const int w = Screen::width, h = Screen::height;
    if (w <= 0 || h <= 0 || !ensureGpu()) return;
    Gpu& g = *gpu_;
    stats_ = {};
    if (!g.frame || g.frame->width() != w || g.frame->height() != h) {
        g.frame = std::make_unique<RenderTarget>(w, h, true);
        if (!g.frame->valid()) {
            Log::error("drawing is off: the frame picture could not be made (" + std::to_string(w) +
                       " x " + std::to_string(h) + ")");
            g.frame.reset();
            broken_ = true;
            return;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);
    prepareItems();

    std::vector<Camera*> cams;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Light* light = mainLight();
    Camera* main = mainCamera();
    g.shadowsReady = false;
    if (light && main && light->shadows != LightShadows::None && !items_.empty())
        renderShadows(*main, *light);

    g.frame->bind();
    if (cams.empty()) {
        glClearColor(settings_.clearColour.r, settings_.clearColour.g, settings_.clearColour.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cams) renderCamera(*c, light);

    g.frame->bind();
    if (canvasSource && World::hasCurrent()) {
        canvasList_.clear();
        canvasSource(World::current(), canvasList_);
        stats_.canvasDraws = g.canvas.draw(canvasList_, w, h, g.textures, g.clampSampler);
        stats_.drawCalls += stats_.canvasDraws;
    }

    // Show the frame in the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.frame->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    g.pool.endFrame();
    g.meshes.endFrame();
    g.textures.endFrame();
    hasFrame_ = true;
    if (const char* err = GlContext::takeError()) {
        static int reported = 0;
        if (reported++ < 3) Log::warn(std::string("drawing reported ") + err);
    }
}

// ------------------------------------------------------------------ the frame picture

bool Renderer::readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!hasFrame_ || !gpu_ || !gpu_->frame || !GlContext::current()) return false;
    width = gpu_->frame->width();
    height = gpu_->frame->height();
    std::vector<std::uint8_t> raw(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->frame->framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

bool Renderer::saveScreenshot(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    if (!readFrame(px, w, h)) {
        error = "no frame has been drawn (screenshots need a window)";
        return false;
    }
    std::string png;
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
    };
    std::string why = "the picture cannot be encoded";
    if (!stbi_write_png_to_func(append, &png, w, h, 4, px.data(), w * 4) ||
        !replaceFile(path, png, why)) {
        error = "cannot write screenshot \"" + path + "\": " + why;
        return false;
    }
    return true;
}

}  // namespace engine
