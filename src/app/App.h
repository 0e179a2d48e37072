#pragma once
// The tiptoe program: sets up the services from the options, loads the first
// scene and runs frames (headless or in a window) until the run ends.
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/services/DataDirectory.h"

namespace engine {
class World;
class PrefsStore;
class LocalAnalytics;
class AutomationDriver;
class SdlHaptics;
class ProgramCache;
}  // namespace engine

class WindowedRun;

class App {
  public:
    explicit App(Options options);
    ~App();
    int run();

  private:
    bool setUp(std::string& error);
    // The scene of --scene or settings.yaml; an error names where the name came from.
    bool loadFirstScene(std::string& error);
    void setUpDevices(const engine::DataDirectory& data);
    std::string firstScene() const;
    void frame();
    int runScript();
    int runFrames();
    int runAutoplay();
    int finish(int status);

    Options options_;
    std::unique_ptr<engine::DataDirectory::Lock> dataLock_;
    std::unique_ptr<engine::PrefsStore> prefs_;
    std::unique_ptr<engine::LocalAnalytics> analytics_;
    std::unique_ptr<engine::SdlHaptics> haptics_;
    std::unique_ptr<engine::ProgramCache> programs_;  // shader programs kept between runs
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<WindowedRun> window_;
    std::string failure_;  // a scene that could not be loaded ends a headless run
    int traceSink_ = 0;
};
