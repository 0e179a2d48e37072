#pragma once
// Draws the world (frame step 10) when an OpenGL context is current; without one
// (headless runs, tests) it keeps its registers and particle motion but never
// touches GL. Components register themselves: mesh renderers, cameras, lights,
// particle bursts.
//
// A frame: the main light's shadow map (ShadowPass: fitted around the main
// camera's view; casters whose shadow cannot reach the view are skipped), then
// every enabled camera in increasing depth (MeshPass: opaque meshes batched by
// mesh and picture, the batches and their instances front to back, then blended
// meshes back to front; OutlinePass; ParticlePass), its image effects, then the canvases'
// quads on top (from `canvasSource`). The frame is kept in an off-screen picture
// that is copied to the window, so a screenshot can read the last drawn frame at
// any time. Shader sources are the .glsl files in render/shaders/.
//
// Scene settings (ambient light, fog, background, shadows) are read from the
// loaded scene's `settings` map; see RenderSettings.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderStats.h"
#include "engine/ui/CanvasDrawList.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleBurst;
class RenderTargetPool;
class World;

class Renderer : public WorldSystem {
  public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- registers (called by the components as they become live / stop)
    void add(MeshRenderer* r);
    void remove(MeshRenderer* r);
    void add(Camera* c);
    void remove(Camera* c);
    void add(Light* l);
    void remove(Light* l);
    void add(ParticleBurst* p);
    void remove(ParticleBurst* p);
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<ParticleBurst*>& particleBursts() const { return bursts_; }

    // "Main Camera" by name or "MainCamera" by tag, else the lowest depth.
    Camera* mainCamera() const;
    // The brightest enabled light.
    Light* mainLight() const;

    const RenderSettings& settings() const { return settings_; }
    void setSettings(const RenderSettings& s) { settings_ = s; }

    // Where the canvases' quads come from: called once per drawn frame with the
    // world being drawn and an emptied list, after the frame's late updates. The
    // canvas toolkit installs it; empty by default (no canvases drawn).
    static inline std::function<void(World&, CanvasDrawList&)> canvasSource;

    // ---- the frame
    void onAnimation(float dt) override;  // particles move
    void onDraw() override;               // draw() when a GL context is current
    void onSceneLoaded(Scene& scene) override;
    void draw();
    // Frees every GL object now (the context is about to go); drawing again
    // later rebuilds them.
    void releaseGpu();

    // ---- the last drawn frame
    // Kept (the default), each frame is drawn into an off-screen picture and copied
    // to the window, so it can be read back after it was shown (screenshots). Not
    // kept, frames are drawn straight into the window where it has the picture's
    // depth and stencil, which saves the copy: for runs that take no screenshots.
    void setFrameKept(bool kept) { frameKept_ = kept; }
    bool frameKept() const { return frameKept_; }
    bool hasFrame() const { return hasFrame_; }
    // RGBA pixels, rows from the top; false when no frame was drawn or it was drawn
    // straight into the window.
    bool readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // Saves the last drawn frame as PNG; false with `error`.
    bool saveScreenshot(const std::string& path, std::string& error);

    using Stats = RenderStats;
    const Stats& stats() const { return stats_; }
    // Temporary render targets; valid while a GL context is current.
    RenderTargetPool* targetPool();

  private:
    struct Gpu;
    bool ensureGpu();
    bool ensureFrame(int width, int height);
    void prepareItems();
    std::vector<Camera*> camerasByDepth() const;
    void renderCamera(Camera& camera, Light* light);
    void renderToTexture(Camera& camera, Light* light);
    void clearFor(const Camera& camera);
    void drawCanvases(int width, int height);

    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleBurst*> bursts_;
    RenderSettings settings_;
    CanvasDrawList canvasList_;
    std::unique_ptr<Gpu> gpu_;
    bool hasFrame_ = false;
    bool frameKept_ = true;
    // A shader could not be built: logs it and turns drawing off.
    void stopDrawing(const std::string& error);
    bool broken_ = false;  // shaders failed to build: drawing is off, reported once
    Stats stats_;
};

}  // namespace engine
