#pragma once
// Analytics that stay on the machine: every event becomes one JSON line appended to a
// file in the data directory, e.g.
//
//   {"event":"progression","name1":"World","name2":"Level001","status":"Start",
//    "time":"2024-03-01T12:34:56.789Z"}
//
// ("time" is wall-clock UTC.) Each event is also handed to an optional listener (the
// trace). Events sent before initialize() are still recorded; the first such event
// logs a warning. A file that cannot be written is reported once as an error (again
// only after a later write succeeded); the listener still gets every event.
#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/services/IAnalytics.h"
#include "engine/services/Log.h"

namespace engine {

class LocalAnalytics : public IAnalytics {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    using Listener = std::function<void(const nlohmann::json& event)>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit LocalAnalytics(std::filesystem::path file);

    void initialize() override;
    void progressionEvent(ProgressionStatus status, const std::string& name1,
                          const std::string& name2) override;

    bool initialized() const { return initialized_; }
    const std::filesystem::path& file() const { return file_; }
    void setListener(Listener listener) { listener_ = std::move(listener); }
    // Replaces the wall clock (tests).
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // ISO 8601 UTC with milliseconds: "2024-03-01T12:34:56.789Z".
    static std::string formatTime(std::chrono::system_clock::time_point t);

  private:
    void record(const nlohmann::json& event);

    std::filesystem::path file_;
    bool initialized_ = false;
    LogOnce early_;         // an event before Initialize
    LogOnce writeFailure_;  // reset by a write that works
    bool checkedTail_ = false;
    Listener listener_;
    Clock clock_;
};

}  // namespace engine
