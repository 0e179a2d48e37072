// Cost of one event hub trigger with 100 handlers, as a busy puzzle level might have.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "framework/EventCenter.h"
#include "framework/Handler.h"

namespace {

constexpr int kHandlers = 100;

struct Listener {
    int hits = 0;
    // DoNotOptimize keeps the compiler from dropping or merging the increments, so every handler
    // call does real work.
    void OnEvent() { benchmark::DoNotOptimize(++hits); }
    void OnValue(int v) { benchmark::DoNotOptimize(hits += v); }
};

void BM_TriggerMemberHandlers(benchmark::State& state) {
    EventCenter hub;
    // Sized once and never grown: the handlers hold the addresses of its elements, which a
    // reallocation would leave dangling.
    std::vector<Listener> listeners(kHandlers);
    for (auto& l : listeners)
        hub.AddEventListener("listNumber", Handler<>::Of(&l, &Listener::OnEvent));
    for (auto _ : state) hub.EventTrigger("listNumber");
    // Counts handler calls rather than triggers: 1,000 iterations are 100,000 items, so the rate
    // printed is per handler.
    state.SetItemsProcessed(state.iterations() * kHandlers);
}
BENCHMARK(BM_TriggerMemberHandlers);

void BM_TriggerLambdaHandlers(benchmark::State& state) {
    EventCenter hub;
    std::vector<Listener> listeners(kHandlers);
    // Capturing the loop reference l by reference binds to the vector's element, not to the loop
    // variable, so the lambda stays valid after the loop.
    for (auto& l : listeners) hub.AddEventListener("listNumber", [&l] { l.OnEvent(); });
    for (auto _ : state) hub.EventTrigger("listNumber");
    state.SetItemsProcessed(state.iterations() * kHandlers);
}
BENCHMARK(BM_TriggerLambdaHandlers);

void BM_TriggerWithArgument(benchmark::State& state) {
    EventCenter hub;
    std::vector<Listener> listeners(kHandlers);
    for (auto& l : listeners)
        hub.AddEventListener<int>("某键按下", Handler<int>::Of(&l, &Listener::OnValue));
    // The key and the int argument type repeat those of the registration above; each trigger adds
    // 1 to every listener's hits.
    for (auto _ : state) hub.EventTrigger<int>("某键按下", 1);
    state.SetItemsProcessed(state.iterations() * kHandlers);
}
BENCHMARK(BM_TriggerWithArgument);

}  // namespace
