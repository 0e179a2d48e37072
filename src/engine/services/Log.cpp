/*
 * Sends each line to standard error, unless echo is off, and then to the sinks in the order they
 * were added. Sinks live in one shared list and are removed by the id addSink gave out. LogCapture
 * is such a sink, registered for the lifetime of its object.
 */
#include "engine/services/Log.h"

#include <cstdio>

namespace engine {

namespace {
bool g_echo = true;
int g_nextId = 1;
}  // namespace

std::vector<Log::Entry>& Log::sinks() {
    // Built on first use, so another file's static initialiser can already log or add a sink.
    static std::vector<Entry> all;
    return all;
}

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Debug:
            return "debug";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view line) {
    // A string_view need not end in a NUL, which the %s below relies on.
    std::string text(line);
    if (g_echo) {
        std::fprintf(stderr, "%s%s\n",
                     level == LogLevel::Info      ? ""
                     : level == LogLevel::Warning ? "warning: "
                     : level == LogLevel::Debug   ? "debug: "
                                                  : "error: ",
                     text.c_str());
    }
    // A sink removed during this call still gets the current line.
    auto snapshot = sinks();  // a sink may add or remove sinks
    for (auto& entry : snapshot) entry.sink(level, text);
}

int Log::addSink(Sink sink) {
    int id = g_nextId++;
    sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::removeSink(int id) {
    auto& all = sinks();
    std::erase_if(all, [id](const Entry& e) { return e.id == id; });
}

void Log::setEchoToStderr(bool echo) {
    g_echo = echo;
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the destructor has to unregister it.
    id_ = Log::addSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() {
    Log::removeSink(id_);
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
    int n = 0;
    // Counts matching lines, not matches: a line with the text twice adds 1.
    for (auto& l : lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
