/*
 * Builds a run step by step and hands it to one of three loops. run() sets up assets, settings,
 * trace, saved data and services, then the world and perhaps a window, loads the first scene, and
 * lets autoplay, a script or a plain frame count drive frame(). A scene that fails to load later
 * reaches the loops through failure_, and finish() settles the exit status. The Services pointers
 * are bare views of objects owned here or by the world, so the order of setup and teardown
 * matters.
 */
#include "app/App.h"

#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <random>

#include "app/WindowedRun.h"
#include "autoplay/Autoplay.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/Log.h"
#include "engine/services/PrefsStore.h"
#include "engine/data/ProjectSettings.h"
#include "engine/math/Random.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "engine/core/Time.h"
#include "engine/services/Trace.h"
#include "engine/core/World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/driver/AutomationDriver.h"
#include "engine/driver/DriverCommands.h"
#include "engine/services/LocalSocialNetwork.h"
#include "engine/services/SdlHaptics.h"
#include "engine/render/ProgramCache.h"

using namespace engine;

namespace {
// In the data folder: the linked shader programs of earlier runs.
constexpr const char* kProgramFolder = "shader-programs";
}  // namespace

App::App(Options options) : options_(std::move(options)) {}

// The order counts. The window goes before the world, because closing it releases the GPU objects
// of the world's renderer. The program cache outlives both, and the prefs and analytics pointers
// stay set until the world's objects are destroyed; their owners are freed only after this body.
App::~App() {
    Services::social = nullptr;  // owned by the world
    Services::haptics = nullptr;
    window_.reset();
    world_.reset();
    engine::ProgramCache::setCurrent(nullptr);
    programs_.reset();
    Services::prefs = nullptr;
    Services::analytics = nullptr;
    // Still 0 when setup ended before the sink was added.
    if (traceSink_) Log::removeSink(traceSink_);
    Trace::close();
}

bool App::setUp(std::string& error) {
    std::filesystem::path assets = options_.assets.empty()
                                       ? std::filesystem::path(TIPTOE_ASSETS_DIR)
                                       : std::filesystem::path(options_.assets);
    if (!std::filesystem::is_directory(assets / "scenes")) {
        error = "no assets folder at " + assets.string() + " (expected scenes/ inside it)";
        return false;
    }
    Resources::setAssetsRoot(assets);
    Resources::addResourceRoot(std::filesystem::path(TIPTOE_GENERATED_DIR) / "resources");
    // load() answers with an error text, empty on success. The fixed step below comes from these
    // settings, so they are read first.
    if (auto e = ProjectSettings::instance().load((assets / "settings.yaml").string());
        !e.empty()) {
        error = e;
        return false;
    }
    Time::fixedDeltaTime = ProjectSettings::instance().fixedStep();

    if (!options_.trace.empty() && !Trace::open(options_.trace, error)) return false;
    traceSink_ = Log::addSink([](LogLevel level, const std::string& line) {
        Trace::record("log", {{"level", Log::levelName(level)}, {"text", line}});
    });

    DataDirectory data(options_.dataDir);
    if (!data.ok()) {
        error = data.error();
        return false;
    }
    // A member holds the lock, so it lasts as long as the App. A busy folder brings a warning
    // only; the run goes on.
    dataLock_ = std::make_unique<DataDirectory::Lock>(data.path());
    if (dataLock_->busy())
        Log::warn("another run of the game is using the data folder " + data.path().string() +
                  "; both save their progress there, so one may overwrite the other's");
    prefs_ = std::make_unique<PrefsStore>(data.file(PrefsStore::kFileName));
    analytics_ = std::make_unique<LocalAnalytics>(data.file("analytics.jsonl"));
    analytics_->setListener([](const nlohmann::json& event) { Trace::record("analytics", event); });
    Services::prefs = prefs_.get();
    Services::analytics = analytics_.get();
    Services::debugKeys = options_.debugKeys;

    Screen::width = options_.windowWidth;
    Screen::height = options_.windowHeight;
    // A given seed wins. Without one a headless run takes 0 and so repeats itself, while a
    // windowed run draws a fresh seed.
    Random::seed(options_.seed.value_or(options_.headless ? 0u : std::random_device{}()));

    world_ = std::make_unique<World>();
    SceneLoader::install(*world_);
    world_->onSceneLoaded([](Scene& s) { Trace::record("scene", {{"name", s.name()}}); });
    // Keeps the first message only; a later failure is mostly a consequence and would hide the
    // cause.
    world_->onSceneLoadFailed([this](const std::string& message) {
        if (failure_.empty()) failure_ = message;
    });
    if (!options_.headless) {
        // The first scene is read and checked while the window and its GL context open.
        auto readFirst = std::async(std::launch::async, [name = firstScene()] {
            std::string ignored;  // loading it reports any fault
            // The worker has its own copy of the name, taken on the calling thread, so it touches
            // nothing of this object.
            SceneLoader::parseCached(name, ignored);
        });
        // In place before open(), which adds the renderer to the world.
        programs_ = std::make_unique<ProgramCache>(data.file(kProgramFolder));
        ProgramCache::setCurrent(programs_.get());
        window_ = std::make_unique<WindowedRun>();
        const bool opened = window_->open(*world_, options_, error);
        // Waited for whether or not the window opened, so the reading is over before setup returns
        // and the first scene is loaded.
        readFirst.wait();
        if (!opened) return false;
    }
    // Comes after the window, since the choice of when to open the devices depends on there being
    // one.
    setUpDevices(data);
    return true;
}

std::string App::firstScene() const {
    return options_.scene.empty() ? ProjectSettings::instance().startScene() : options_.scene;
}

void App::setUpDevices(const DataDirectory& data) {
    // The world owns this system; the pointer is cleared in the destructor before the world goes.
    Services::social =
        &world_->addSystem<LocalSocialNetwork>(data.file(LocalSocialNetwork::kFileName));
    // Headless runs touch no device: sound stays silent, haptic patterns are logged.
    haptics_ = std::make_unique<SdlHaptics>();
    Services::haptics = haptics_.get();
    world_->systemOrAdd<AudioSystem>();
    // A window opens the haptic and sound devices once its first frame is up: opening
    // them can take a tenth of a second. Until then sound plays on the silent device,
    // and what plays carries over to the mixer.
    if (window_)
        window_->afterFirstFrame([this] {
            haptics_->open();
            std::string error;
            // Muting holds back only the mixer; the haptic device is opened either way.
            if (!options_.mute)
                world_->systemOrAdd<AudioSystem>().useMixer(error);  // logs its own fallback
        });
}

// A window finds its own frame time, while a headless run advances by the same `dt` on each call.
void App::frame() {
    if (window_) {
        window_->frame(*world_);
    } else {
        world_->step(options_.dt);
    }
}

// Takes the screenshot if one was asked for and returns the exit status. A failed screenshot turns
// 0 into 1 but leaves a status that already reports an error as it is.
int App::finish(int status) {
    if (!options_.screenshot.empty()) {
        std::string error;
        if (!window_) {
            std::fprintf(stderr, "--screenshot needs a window; this run is headless\n");
            return status ? status : 1;
        }
        if (!window_->screenshot(options_.screenshot, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return status ? status : 1;
        }
    }
    return status;
}

// Feeds the driver one line at a time and flushes each answer, so a program at the other end of a
// pipe can read it before sending the next command. End of input, a quit command or a closed
// window ends with 0, a failed scene with 1.
int App::runScript() {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (options_.script != "-") {
        file.open(options_.script);
        if (!file) {
            std::fprintf(stderr, "cannot read the script %s\n", options_.script.c_str());
            return 1;
        }
        in = &file;
    }
    AutomationDriver driver(*world_, [this] { frame(); });
    addNavCommands(driver);
    addRenderCommands(driver);
    addCanvasCommands(driver);
    // The same two reasons to stop that the loop below tests between commands.
    driver.setStopCondition([this] { return !failure_.empty() || (window_ && window_->closed()); });
    std::string line;
    while (std::getline(*in, line)) {
        std::cout << driver.answer(line) << std::endl;
        // Tested after the answer is printed, so the command that caused the failure still gets
        // its reply.
        if (!failure_.empty()) {
            std::fprintf(stderr, "%s\n", failure_.c_str());
            return finish(1);
        }
        if (driver.quitRequested() || (window_ && window_->closed())) break;
    }
    return finish(0);
}

int App::runFrames() {
    // A negative count means no limit. With 3 the frames are i = 0, 1 and 2; with 0 none runs and
    // only finish() is left.
    for (long i = 0; options_.frames < 0 || i < options_.frames; ++i) {
        frame();
        if (!failure_.empty()) {
            std::fprintf(stderr, "%s\n", failure_.c_str());
            return finish(1);
        }
        if (window_ && window_->closed()) break;
    }
    return finish(0);
}

// Autoplay gets its frames through two callbacks: one runs and counts a frame, the other says when
// to stop. With --frames 100 the second turns true after the hundredth frame. Both hold framesRun
// by reference, which is sound because run() returns before this method does.
int App::runAutoplay() {
    long framesRun = 0;
    AutoplayHost host{*world_,
                      [this, &framesRun] {
                          frame();
                          ++framesRun;
                      },
                      [this, &framesRun] {
                          return !failure_.empty() || (window_ && window_->closed()) ||
                                 (options_.frames >= 0 && framesRun >= options_.frames);
                      }};
    AutoplaySettings settings;
    settings.levelTimeLimit = options_.autoplayLimit;
    // A headless run with --scene ends after that level. One without it goes from level to level
    // until it meets one already won or fails to win one. A windowed run has neither limit.
    settings.oneLevel = options_.headless && !options_.scene.empty();
    settings.untilRepeat = options_.headless;
    const int status = Autoplay(host, settings).run();
    // A failed scene overrides autoplay's own status, which can be 0 when the run was merely
    // stopped.
    if (!failure_.empty()) {
        std::fprintf(stderr, "%s\n", failure_.c_str());
        return finish(1);
    }
    return finish(status);
}

// Checks the shape of the name, then the file, then loads it, so that each kind of mistake gets
// its own message.
bool App::loadFirstScene(std::string& error) {
    const bool fromSettings = options_.scene.empty();
    const std::string first = firstScene();
    // Where the name came from, so that a bad one can be mended there.
    const std::string place = fromSettings
                                  ? ProjectSettings::instance().startScenePlace() + ": startScene"
                                  : std::string("--scene");
    if (!SceneLoader::validName(first)) {
        error = place + " \"" + first +
                "\" is not a scene name (the name of a file in scenes/, without folders or "
                "its ending)";
        return false;
    }
    if (!SceneLoader::exists(first)) {
        // With an error_code, exists() returns false on a file system error instead of throwing.
        std::error_code ec;
        const auto file = SceneLoader::fileOf(first);
        error = place + " \"" + first + "\": " +
                (std::filesystem::exists(file, ec) ? file.string() + " is not a regular file"
                                                   : "no scene file " + file.string());
        return false;
    }
    // A file that is there but broken is named by the loader, with its line.
    return world_->loadSceneNow(first, &error);
}

int App::run() {
    std::string error;
    if (!setUp(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!loadFirstScene(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A failed first load has already returned above, so the loops start with no failure noted.
    failure_.clear();
    if (options_.autoplay) return runAutoplay();
    return options_.script.empty() ? runFrames() : runScript();
}
