// Frame time of the renderer at 540 x 960: a scene of 1,000 lit, shadowed meshes
// (a tenth of them blended) with a particle burst, under a full canvas draw list.
// The argument adds effects: 0 none, 1 outlines on 20 props, 2 bloom of 6
// iterations on the camera, 3 both, 4 a live minimap view (a camera above the
// scene drawing into a 256 x 256 picture that a canvas quad shows).
// Needs a display; under a virtual one:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_render
// With TIPTOE_BENCH_SHOT=FILE it saves the last frame as PNG (to compare pictures);
// the frames are then kept off-screen and copied to the window, as in runs that take
// screenshots, where otherwise they are drawn straight into the window as in play.
// Prints the median, 90th and 99th percentile of the frame time: the world's step
// with its drawing, the buffer swap and glFinish, so the software rasteriser's work
// and the copy to the window count (what a player waits for); and the processor time
// per frame of all threads, which other work on the machine sways less, and of the
// calling thread alone (a software rasteriser's vertex work and binning, which its
// other threads wait for).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/services/Log.h"
#include "engine/core/Screen.h"
#include "effects/BloomEffect.h"
#include "effects/TheOutline.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// The processor time of every thread of this process (the rasteriser's included):
// less swayed than the frame time by other work on a busy machine.
double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}


constexpr int kOutlines = 1, kBloom = 2, kMiniMap = 4;

const char* effectsName(int effects) {
    switch (effects) {
        case kOutlines: return " with 20 outlines";
        case kBloom: return " with bloom";
        case kOutlines | kBloom: return " with 20 outlines and bloom";
        case kMiniMap: return " with the minimap view";
        default: return "";
    }
}

void buildScene(World& world, int effects) {
    RenderSettings settings;
    settings.fog = true;
    world.systemOrAdd<Renderer>().setSettings(settings);
    Entity* cam = world.createEntity("Main Camera");
    cam->transform().setPosition({0, 14, -12});
    cam->transform().setEulerAngles({52, 0, 0});
    cam->addComponent<Camera>()->fieldOfView = 55;
    if (effects & kBloom) {
        auto* bloom = cam->addComponent<BloomEffect>();
        bloom->iterations = 6;
        bloom->threshold = 0.9f;
        bloom->softThreshold = 0.3f;
    }
    Entity* sun = world.createEntity("Sun");
    sun->transform().setEulerAngles({50, 35, 0});
    sun->addComponent<Light>();
    auto* floor = world.createEntity("Floor")->addComponent<MeshRenderer>();
    floor->shape = MeshShape::Plane;
    floor->size = {60, 1, 60};
    floor->setColour({0.5f, 0.8f, 0.45f, 1});

    const MeshShape shapes[] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule,
                                MeshShape::Cylinder, MeshShape::Cone};
    for (int i = 0; i < 1000; ++i) {
        Entity* e = world.createEntity("Prop" + std::to_string(i));
        int gx = i % 40, gz = i / 40;
        e->transform().setPosition({float(gx) * 0.8f - 16, 0.4f, float(gz) * 0.8f - 4});
        e->transform().setEulerAngles({0, float(i * 37 % 360), 0});
        e->transform().setLocalScale({0.5f, 0.5f, 0.5f});
        auto* mr = e->addComponent<MeshRenderer>();
        mr->shape = shapes[i % 5];
        float hue = float(i % 7) / 7.0f;
        mr->setColour({0.5f + 0.5f * hue, 0.9f - 0.5f * hue, 0.6f, i % 10 == 0 ? 0.5f : 1.0f});
        // Twenty props in the middle of the view carry an outline.
        if ((effects & kOutlines) && gx >= 15 && gx <= 24 && gx % 3 == 0 && gz >= 2 &&
            gz <= 10 && gz % 2 == 0)
            e->addComponent<TheOutline>()->SetOutlineWidth(3);
    }
    auto* burst = world.createEntity("Confetti")->addComponent<ParticleBurst>();
    burst->shape = ParticleShape::Confetti;
    burst->count = 200;
    burst->loop = true;
}

// A busy screen of canvas quads: panels, icons from one picture, radial fills
// and clipped rows, as a game screen with counters, buttons and a list draws.
void fullCanvas(World&, CanvasDrawList& list) {
    static auto atlas = [] {
        auto img = std::make_shared<Bitmap>(256, 256);
        auto& px = img->editPixels();
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = std::uint8_t((i / 4) % 256 < 128 ? 255 : 90);
        }
        return img;
    }();
    for (int i = 0; i < 800; ++i) {
        CanvasQuad q;
        float x = float(i % 20) * 27, y = float(i / 20) * 24, w = 24, h = 20;
        q.corners[0] = {x, y};
        q.corners[1] = {x + w, y};
        q.corners[2] = {x + w, y + h};
        q.corners[3] = {x, y + h};
        q.uv[0] = {0, 1};
        q.uv[1] = {1, 1};
        q.uv[2] = {1, 0};
        q.uv[3] = {0, 0};
        if (i % 2) q.image = atlas;
        q.colour = {1, 0.9f, 0.6f, 0.85f};
        if (i % 13 == 0) q.radialFill = 0.6f;
        if (i % 5 == 0) {
            q.clip[0] = 0;
            q.clip[1] = 200;
            q.clip[2] = 540;
            q.clip[3] = 600;
        }
        list.quads.push_back(q);
    }
}

// The live minimap view: a camera looking down on the scene into its own picture.
std::shared_ptr<RenderTexture> addMiniMapView(World& world) {
    Entity* e = world.createEntity("MiniMapCamera");
    e->transform().setPosition({0, 20, 8});
    e->transform().setEulerAngles({90, 0, 0});
    auto* cam = e->addComponent<Camera>();
    cam->targetWidth = cam->targetHeight = 256;
    cam->depth = -1;
    return cam->targetTexture();
}

void BM_RenderFrame(benchmark::State& state) {
    Log::setEchoToStderr(false);
    Platform platform;
    std::string error;
    if (!platform.open({540, 960, false}, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    std::vector<double> ms;
    double cpuPerFrame = 0, mainCpuPerFrame = 0;
    {
        World world;
        Resources::setAssetsRoot(TIPTOE_ASSETS_DIR);
        buildScene(world, int(state.range(0)));
        Renderer::canvasSource = fullCanvas;
        if (state.range(0) & kMiniMap) {
            std::shared_ptr<RenderTexture> view = addMiniMapView(world);
            Renderer::canvasSource = [view](World& w, CanvasDrawList& list) {
                fullCanvas(w, list);
                CanvasQuad q;
                q.corners[0] = {360, 700};
                q.corners[1] = {520, 700};
                q.corners[2] = {520, 860};
                q.corners[3] = {360, 860};
                const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                for (int i = 0; i < 4; ++i) q.uv[i] = uv[i];
                q.texture = view;
                list.quads.push_back(q);
            };
        }
        Renderer& renderer = world.systemOrAdd<Renderer>();
        // As in the game: the frame is kept off-screen only to save a picture of it.
        renderer.setFrameKept(std::getenv("TIPTOE_BENCH_SHOT") != nullptr);
        for (int i = 0; i < 5; ++i) world.step(1.0f / 60);  // uploads and first-use costs
        glFinish();
        const double cpuStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double mainStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            world.step(1.0f / 60);  // draws in its drawing step
            platform.present();
            glFinish();
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        cpuPerFrame = (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / double(ms.size());
        mainCpuPerFrame = (cpuMs(CLOCK_THREAD_CPUTIME_ID) - mainStart) / double(ms.size());
        if (const char* shot = std::getenv("TIPTOE_BENCH_SHOT")) {
            std::string why;
            if (!renderer.saveScreenshot(shot, why)) state.SkipWithError(why.c_str());
        }
        state.counters["drawCalls"] = renderer.stats().drawCalls;
        state.counters["meshes"] = renderer.stats().meshesDrawn;
        state.counters["shadowCasters"] = renderer.stats().shadowCasters;
        state.counters["canvasDraws"] = renderer.stats().canvasDraws;
        state.counters["outlines"] = renderer.stats().outlines;
        renderer.releaseGpu();
        Renderer::canvasSource = nullptr;
    }
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) { return ms[std::min(ms.size() - 1, size_t(p * double(ms.size())))]; };
    state.counters["median_ms"] = pct(0.5);
    state.counters["p90_ms"] = pct(0.9);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["cpu_ms"] = cpuPerFrame;
    state.counters["main_cpu_ms"] = mainCpuPerFrame;
    std::printf("frame time at %d x %d%s over %zu frames: median %.2f ms, p90 %.2f ms, p99 %.2f ms; "
                "%.2f ms of processor time per frame (all threads), %.2f ms on this thread\n",
                Screen::width, Screen::height, effectsName(int(state.range(0))), ms.size(),
                pct(0.5), pct(0.9), pct(0.99), cpuPerFrame, mainCpuPerFrame);
}

}  // namespace

BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Iterations(300)->Unit(
    benchmark::kMillisecond);
