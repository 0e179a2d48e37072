// The bloom effect alone on a 540 x 960 picture: its chain of smaller pictures,
// the way back up and the final add, for 1 to 8 iterations. Needs a display;
// under a virtual one:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_bloom
// Each iteration's time includes glFinish, so the software rasteriser's work counts.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "effects/BloomEffect.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/BloomPass.h"
#include "engine/render/ImageEffectContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/services/Log.h"

using namespace engine;

namespace {

void BM_Bloom(benchmark::State& state) {
    Log::setEchoToStderr(false);
    Platform platform;
    std::string error;
    if (!platform.open({540, 960, false}, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    std::vector<double> ms;
    {
        World world;
        auto* bloom = world.createEntity("Main Camera")->addComponent<BloomEffect>();
        bloom->iterations = int(state.range(0));
        bloom->threshold = 0.9f;
        RenderTargetPool pool;
        ImageEffectContext context(pool);
        RenderTarget source(540, 960, true), destination(540, 960, true);
        // A picture with bright spots to glow.
        source.bind();
        glClearColor(0.3f, 0.5f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        for (int i = 0; i < 12; ++i) {
            glScissor(40 + (i % 4) * 120, 100 + (i / 4) * 280, 30, 30);
            glClearColor(1, 1, 0.9f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        for (int i = 0; i < 5; ++i) bloom->render(source, destination, context);
        glFinish();
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            bloom->render(source, destination, context);
            glFinish();
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            pool.endFrame();
        }
        state.counters["targets"] = double(pool.size());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    std::printf("bloom of %d iterations at 540 x 960: median %.2f ms over %zu frames\n",
                int(state.range(0)), median, ms.size());
}

// One pass alone, to tell a pass's fixed cost from its pixel work: the argument
// pairs are (pass, target height); the target is 9 / 16 as wide, the source twice
// its size going down, half going up, the same size for the final add.
void BM_BloomPass(benchmark::State& state) {
    Log::setEchoToStderr(false);
    Platform platform;
    std::string error;
    if (!platform.open({540, 960, false}, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    const int pass = int(state.range(0)), h = int(state.range(1)), w = h * 9 / 16;
    const int sh = pass <= 1 ? h * 2 : pass == 2 ? h / 2 : h;
    std::vector<double> ms;
    {
        auto bloom = BloomPass::create(BloomPass::kShaderName, error);
        RenderTargetPool pool;
        ImageEffectContext context(pool);
        RenderTarget source(sh * 9 / 16, sh, false), destination(w, h, false);
        RenderTarget picture(w, h, false);
        bloom->setSourceTex(&picture);
        for (auto _ : state) {
            glFinish();
            auto t0 = std::chrono::steady_clock::now();
            bloom->draw(source, destination, pass, context);
            glFinish();
            auto t1 = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
}

}  // namespace

BENCHMARK(BM_BloomPass)
    ->Args({0, 480})
    ->Args({1, 240})
    ->Args({1, 15})
    ->Args({2, 480})
    ->Args({2, 15})
    ->Args({3, 960})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bloom)->Arg(1)->Arg(4)->Arg(6)->Arg(8)->Iterations(200)->Unit(benchmark::kMillisecond);
