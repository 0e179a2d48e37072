#pragma once
// The run's trace: JSON lines with frame number and game time for every log
// line, panel shown or hidden, scene loaded, analytics event and sound played.
// Services call Trace::record; nothing is written until a trace file is opened,
// but listeners (the automation driver, tests) see every record.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Trace {
  public:
    using Listener = std::function<void(const nlohmann::json&)>;

    // kind: "log", "panel", "scene", "analytics", "sound", ...; fields are merged in.
    static void record(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
    static bool open(const std::string& file, std::string& error);
    static void close();
    static int addListener(Listener l);
    static void removeListener(int id);
};

}  // namespace engine
