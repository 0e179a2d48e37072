// Cost of one frame of the screen canvas with 500 elements: laying every element
// out, then hit testing the frame's pointer events; and building the draw list.
#include <benchmark/benchmark.h>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Two canvases; 25 panels of 19 children each plus the panels themselves: 500 images.
struct Hud {
    World world;
    CanvasSystem* system = nullptr;
    Hud() {
        Screen::width = 1080;
        Screen::height = 1920;
        // Counts images across both canvases, panels included. A full panel is 1 + 19 = 20 images,
        // so the first canvas takes 13 panels (260) and the second stops after 12 (240), when the
        // limit of 500 is reached.
        int made = 0;
        for (int k = 0; k < 2; ++k) {
            Entity* c = world.createEntity("Canvas" + std::to_string(k));
            c->addComponent<Canvas>()->sortOrder = k;
            c->addComponent<CanvasScaler>();
            c->addComponent<GraphicRaycaster>();
            for (int p = 0; p < 13 && made < 500; ++p) {
                Entity* panel = world.createEntity("Panel", &c->transform());
                auto* prt = panel->addComponent<RectTransform>();
                // Five panels to a row, placed by fractions of the canvas. Panel 7 is column 2,
                // row 1: anchors from (0.2, 0.15) to (0.5, 0.35). A panel is 0.3 wide at steps of
                // 0.1, so neighbours overlap and a point can lie over several of them.
                prt->setAnchors({0.1f * (p % 5), 0.15f * (p / 5)},
                                {0.1f * (p % 5) + 0.3f, 0.15f * (p / 5) + 0.2f});
                prt->setSizeDelta({0, 0});
                panel->addComponent<ui::Image>();
                ++made;
                for (int i = 0; i < 19 && made < 500; ++i) {
                    Entity* e = world.createEntity("Item", &panel->transform());
                    auto* rt = e->addComponent<RectTransform>();
                    // Both anchors are the same point, so the item does not stretch with its
                    // panel; its size comes from the 40 x 60 delta below.
                    rt->setAnchors({0.05f * i, 0.1f}, {0.05f * i, 0.1f});
                    rt->setPivot({0, 0});
                    rt->setSizeDelta({40, 60});
                    e->addComponent<ui::Image>()->colour = {0.2f, 0.6f, 1, 0.9f};
                    ++made;
                }
            }
        }
        system = world.system<CanvasSystem>();
    }
};

void BM_CanvasLayoutAndHitTest(benchmark::State& state) {
    Hud hud;
    // One iteration is one layout and four hit tests, so the reported time is the sum of these,
    // not the cost per point.
    const Vec2 points[] = {{100, 200}, {540, 960}, {900, 1700}, {20, 1900}};
    for (auto _ : state) {
        hud.system->layout();
        for (Vec2 p : points) benchmark::DoNotOptimize(hud.system->hitTest(p));
    }
    state.counters["elements"] = double(hud.system->graphicCount());
}
BENCHMARK(BM_CanvasLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_CanvasDrawList(benchmark::State& state) {
    Hud hud;
    // Kept outside the loop so that one list serves every iteration; the counter below reads what
    // the last fill left in it.
    CanvasDrawList list;
    for (auto _ : state) {
        CanvasSystem::fillDrawList(hud.world, list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["quads"] = double(list.quads.size());
}
BENCHMARK(BM_CanvasDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
