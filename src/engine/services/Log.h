#pragma once
// The engine log: single text lines to standard error and to any attached sinks
// (the trace file, tests). Sinks receive every line with its level.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warn(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    static void write(LogLevel level, std::string_view line);

    // Returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
    static void setEchoToStderr(bool echo);
    static const char* levelName(LogLevel level);

  private:
    struct Entry {
        int id;
        Sink sink;
    };
    static std::vector<Entry>& sinks();
};

// Collects log lines for as long as it lives; tests read `lines`.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;

  private:
    int id_;
};

}  // namespace engine
