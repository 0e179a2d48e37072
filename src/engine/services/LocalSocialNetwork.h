#pragma once
// A social network that stays on the machine. Add it to the world as a system:
// initialisation completes in step 6 of the frame after Init was called, and the
// handler runs there. Each activation is appended as one JSON line to a file in the
// data directory and traced:
//
//   {"appId":"tiptoe-rescue-local","event":"activateApp","frame":3,"initialised":true,
//    "time":"2024-03-01T12:34:56.789Z"}
//
// An activation before initialisation has completed is recorded all the same (with
// "initialised":false) and logs a warning. A file that cannot be written is reported
// once as an error.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/services/ISocialNetwork.h"
#include "engine/services/Log.h"

namespace engine {

class LocalSocialNetwork : public ISocialNetwork, public WorldSystem {
  public:
    static constexpr const char* kFileName = "social.jsonl";
    static constexpr const char* kAppId = "tiptoe-rescue-local";

    explicit LocalSocialNetwork(std::filesystem::path file, std::string appId = kAppId);

    void init(std::function<void()> onInitialised) override;
    bool isInitialized() const override { return initialised_; }
    void activateApp() override;
    std::string appId() const override { return appId_; }

    const std::filesystem::path& file() const { return file_; }
    void onTweens(float dt) override;

  private:
    struct Pending {
        long frame;  // the frame Init was called in
        std::function<void()> callback;
    };
    void append(const std::string& line);

    std::filesystem::path file_;
    std::string appId_;
    bool initialised_ = false;
    LogOnce writeFailure_;  // reset by a write that works
    std::vector<Pending> pending_;
};

}  // namespace engine
