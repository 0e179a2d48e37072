#pragma once
// The automation driver: one command per line in, one JSON object per line out.
// A bad command answers {"error": "..."}; nothing a script sends can crash the run.
#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/driver/DriverCommands.h"

namespace engine {

class World;
class Entity;

class AutomationDriver {
  public:
    // `stepFrame` advances the run by one frame (the program's own frame, so a
    // windowed run still draws).
    AutomationDriver(World& world, std::function<void()> stepFrame);
    ~AutomationDriver();
    AutomationDriver(const AutomationDriver&) = delete;
    AutomationDriver& operator=(const AutomationDriver&) = delete;

    // Frames one `step` or `until` may run: a count past it is refused, so every
    // command answers in bounded time.
    static constexpr long kMaxFrames = 1'000'000;
    // Log lines kept for `log`; older ones are dropped and counted.
    static constexpr size_t kLogWindow = 1000;

    // The answer to one line as JSON. Every line answers, an empty line or a
    // comment (first non-blank character '#') with {"skipped": true}.
    nlohmann::json execute(const std::string& line);
    // The same answer as the one line of text the driver writes (no newline).
    std::string answer(const std::string& line);
    // Adds a command answered outside the driver (see DriverCommands.h).
    void addCommand(const std::string& name, DriverCommand command) {
        commands_[name] = std::move(command);
    }
    bool quitRequested() const { return quit_; }
    // Ends `step`/`until` early (e.g. a headless run whose scene failed to load).
    void setStopCondition(std::function<bool()> stop) { stop_ = std::move(stop); }

    static std::vector<std::string> tokenize(const std::string& line, std::string& error);
    static nlohmann::json describe(const Entity& e);

  private:
    nlohmann::json run(const std::vector<std::string>& args, const std::string& rest);
    nlohmann::json frameAnswer() const;
    nlohmann::json stepFrames(long count);
    nlohmann::json until(const std::vector<std::string>& args);
    nlohmann::json listOf(const std::string& how, const std::string& what);
    nlohmann::json getField(const std::vector<std::string>& args);
    nlohmann::json setField(const std::vector<std::string>& args, const std::string& valueText);
    nlohmann::json callOperation(const std::vector<std::string>& args);
    nlohmann::json pointer(const std::vector<std::string>& args);
    nlohmann::json key(const std::vector<std::string>& args);
    nlohmann::json prefs() const;
    bool stopped() const { return quit_ || (stop_ && stop_()); }

    World& world_;
    std::function<void()> stepFrame_;
    std::function<bool()> stop_;
    std::map<std::string, DriverCommand> commands_;
    std::deque<std::string> logLines_;      // since the last `log`, the newest kLogWindow
    long droppedLines_ = 0;                 // older lines since the last `log`
    std::vector<std::string> recentLines_;  // since `until log` last looked
    int sink_ = 0;
    bool quit_ = false;
};

}  // namespace engine
