// The grid path finder: corner to corner across a 100 x 100 grid with 30 % of
// its cells blocked (the same seeded grids every run).
#include <benchmark/benchmark.h>

#include "ai/AStarMgr.h"
#include "engine/math/Random.h"

namespace {

void BM_AStarCornerToCorner(benchmark::State& state) {
    AStarMgr& mgr = AStarMgr::GetInstance();
    const int size = int(state.range(0));
    // A seed whose grid has a way between the corners.
    std::size_t cells = 0;
    for (std::uint32_t seed = 1;; ++seed) {
        engine::Random::seed(seed);
        mgr.InitMapInfo(size, size, 30);
        mgr.SetNodeType(0, 0, E_Node_Type::Walk);
        mgr.SetNodeType(size - 1, size - 1, E_Node_Type::Walk);
        if (auto path = mgr.FindPath({0, 0}, {float(size - 1), float(size - 1)})) {
            cells = path->size();
            break;
        }
    }
    for (auto _ : state) {
        auto path = mgr.FindPath({0, 0}, {float(size - 1), float(size - 1)});
        benchmark::DoNotOptimize(path);
    }
    state.counters["path_cells"] = double(cells);
    state.counters["closed_cells"] = double(mgr.closeList.size());
}
BENCHMARK(BM_AStarCornerToCorner)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
