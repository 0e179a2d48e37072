// One frame of the shipped "Level2" to "Level10" in play, headless as the program
// runs it (fixed frame time, seed 0): the first panel's button pressed
// ("TapToPlayBtn" of the tutorial, "StartButton"), then the joystick held through
// the keyboard finger, turning a quarter every 45 frames, so the character walks,
// the camera follows and the guards patrol. Each repetition loads the level again
// and times the same 3,000 frames (50 s of game).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/math/Random.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalSocialNetwork.h"
#include "engine/services/Log.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/SdlHaptics.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesTimed = 3000;

// The services and the world of a headless run of the program.
class HeadlessLevel {
  public:
    HeadlessLevel() {
        dir_ = std::filesystem::temp_directory_path() / "tiptoe-bench-level";
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Resources::setAssetsRoot(TIPTOE_ASSETS_DIR);
        Resources::addResourceRoot(std::filesystem::path(TIPTOE_GENERATED_DIR) / "resources");
        ProjectSettings::instance().load(TIPTOE_ASSETS_DIR "/settings.yaml");
        Time::fixedDeltaTime = ProjectSettings::instance().fixedStep();
        prefs_ = std::make_unique<PrefsStore>(dir_ / PrefsStore::kFileName);
        analytics_ = std::make_unique<LocalAnalytics>(dir_ / "analytics.jsonl");
        Services::prefs = prefs_.get();
        Services::analytics = analytics_.get();
        Services::haptics = &haptics_;
        Screen::width = 540;
        Screen::height = 960;
        world_ = std::make_unique<World>();
        SceneLoader::install(*world_);
        Services::social =
            &world_->addSystem<LocalSocialNetwork>(dir_ / LocalSocialNetwork::kFileName);
        world_->systemOrAdd<AudioSystem>();
    }
    ~HeadlessLevel() {
        Services::social = nullptr;
        Services::haptics = nullptr;
        world_.reset();
        Services::prefs = nullptr;
        Services::analytics = nullptr;
        std::filesystem::remove_all(dir_);
    }
    World& world() { return *world_; }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world_->step(kFrame);
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<LocalAnalytics> analytics_;
    SdlHaptics haptics_;
    std::unique_ptr<World> world_;
};

// Holds one direction key, turning a quarter every 45 frames (up, right, down, left).
class TurningThumb {
  public:
    explicit TurningThumb(Input& input) : input_(input) {}
    void frame() {
        static constexpr KeyCode kKeys[4] = {KeyCode::W, KeyCode::D, KeyCode::S, KeyCode::A};
        if (frame_ % 45 == 0) {
            if (frame_ > 0) input_.queueKey(kKeys[(frame_ / 45 - 1) % 4], false);
            input_.queueKey(kKeys[(frame_ / 45) % 4], true);
        }
        ++frame_;
    }

  private:
    Input& input_;
    long frame_ = 0;
};

// One frame of `scene` in play: its first panel's `button` pressed, then the
// turning thumb.
void FrameInPlay(benchmark::State& state, const char* scene, const char* button) {
    Log::setEchoToStderr(false);
    // One world for the whole run, as the program keeps one: the game's panels
    // and managers live across scene loads.
    static HeadlessLevel level;
    World& world = level.world();
    world.input().releaseAll();
    Random::seed(0);
    if (!world.loadSceneNow(scene)) {
        state.SkipWithError("the level did not load");
        return;
    }
    level.steps(60);  // the first panel is up
    Entity* tap = world.find(button);
    ui::Button* start = tap ? tap->getComponent<ui::Button>() : nullptr;
    if (!start) {
        state.SkipWithError("no start button in the level");
        return;
    }
    start->click();
    TurningThumb thumb(world.input());
    for (int i = 0; i < 30; ++i) {
        thumb.frame();
        level.steps(1);
    }
    Entity* player = world.findWithTag("Player");
    const Vec3 from = player ? player->transform().position() : Vec3{};
    for (auto _ : state) {
        thumb.frame();
        world.step(kFrame);
    }
    // How far the character got: shows the frames were in play.
    if (player) state.counters["walked_m"] = Vec3::distance(from, player->transform().position());
}

void Level2FrameInPlay(benchmark::State& state) {
    FrameInPlay(state, "Level2", "TapToPlayBtn");
}

// Level3 with its two patrols, the cage and the house still to come.
void Level3FrameInPlay(benchmark::State& state) {
    FrameInPlay(state, "Level3", "StartButton");
}

// Level4 with its two patrols, the button station and the cage.
void Level4FrameInPlay(benchmark::State& state) {
    FrameInPlay(state, "Level4", "StartButton");
}

// Level5 with its two patrols, two piglets wandering and five poison spots.
void Level5FrameInPlay(benchmark::State& state) {
    FrameInPlay(state, "Level5", "StartButton");
}

// Level6 with its patrol, the swamp, the warning lamps and the sleeping ambush.
void Level6FrameInPlay(benchmark::State& state) {
    FrameInPlay(state, "Level6", "StartButton");
}

// Level7's maze: two mowing guards cutting the lanes, twenty-two tiles of grass and
// the middle lane's grass going on its timer.
void Level7FrameInPlay(benchmark::State& state) {
    FrameInPlay(state, "Level7", "StartButton");
}

// Level8 with its patrol, two alarm zones, the pit and both stations.
void Level8FrameInPlay(benchmark::State& state) {
    FrameInPlay(state, "Level8", "StartButton");
}

// Level9, the largest garden: five patrols, three stations, the minimap.
void Level9FrameInPlay(benchmark::State& state) {
    FrameInPlay(state, "Level9", "StartButton");
}

// Level10 with its three patrols, two piglets, the swamp, the poison, the
// alarm zone, the warning lamps and the minimap.
void Level10FrameInPlay(benchmark::State& state) {
    FrameInPlay(state, "Level10", "StartButton");
}

BENCHMARK(Level2FrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesTimed)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Level3FrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesTimed)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Level4FrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesTimed)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Level5FrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesTimed)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Level6FrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesTimed)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Level7FrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesTimed)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Level8FrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesTimed)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Level9FrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesTimed)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Level10FrameInPlay)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFramesTimed)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
