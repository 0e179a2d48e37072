/*
 * Turns a record into one JSON object stamped with frame and time, writes it as a line to the
 * trace file if one is open, then hands it to the listeners.
 */
#include "engine/services/Trace.h"

#include <fstream>
#include <map>
#include <memory>

#include "engine/core/Time.h"

namespace engine {

namespace {
std::unique_ptr<std::ofstream> g_file;
std::map<int, Trace::Listener> g_listeners;
int g_nextId = 1;
bool g_recording = false;  // a listener that logs must not recurse
}  // namespace

void Trace::record(const std::string& kind, nlohmann::json fields) {
    // A record made while another is being delivered is dropped, neither written nor passed on.
    if (g_recording) return;
    g_recording = true;
    nlohmann::json line = {{"frame", Time::frameCount}, {"time", Time::time}, {"kind", kind}};
    // Merged last, so a caller's own "frame", "time" or "kind" replaces the standard value.
    if (fields.is_object()) line.update(fields);
    if (g_file)
        *g_file << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
                << std::flush;
    // Looping over a copy lets a listener add or remove listeners during delivery.
    auto listeners = g_listeners;
    for (auto& [id, l] : listeners) l(line);
    g_recording = false;
}

bool Trace::open(const std::string& file, std::string& error) {
    auto out = std::make_unique<std::ofstream>(file, std::ios::trunc);
    if (!*out) {
        error = "cannot write the trace file " + file;
        return false;
    }
    g_file = std::move(out);
    return true;
}

void Trace::close() {
    g_file.reset();
}

int Trace::addListener(Listener l) {
    int id = g_nextId++;
    g_listeners[id] = std::move(l);
    return id;
}

void Trace::removeListener(int id) {
    g_listeners.erase(id);
}

}  // namespace engine
