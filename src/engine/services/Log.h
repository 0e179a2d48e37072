#pragma once
// The engine log: single text lines to standard error and to any attached sinks
// (the trace file, tests). Sinks receive every line with its level.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Debug lines are for tracing a search or a step in detail: they are dropped
// unless switched on (setDebug), so their text need not even be built.
enum class LogLevel { Info, Warning, Error, Debug };

class Log {
  public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warn(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    static void debug(std::string_view line) {
        if (debugEnabled()) write(LogLevel::Debug, line);
    }
    static bool debugEnabled() { return debug_; }
    static void setDebug(bool on) { debug_ = on; }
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
    static inline bool debug_ = false;
};

// A fault that is logged the first time it is met and not again: the line of a step
// that fails every frame appears once. The line is text, or a callable returning it,
// which then runs only when the line is written (so a repeat costs no string work).
class LogOnce {
  public:
    // Each returns whether it wrote the line.
    template <class Line>
    bool info(Line&& line) {
        return write(LogLevel::Info, std::forward<Line>(line));
    }
    template <class Line>
    bool warn(Line&& line) {
        return write(LogLevel::Warning, std::forward<Line>(line));
    }
    template <class Line>
    bool error(Line&& line) {
        return write(LogLevel::Error, std::forward<Line>(line));
    }
    template <class Line>
    bool write(LogLevel level, Line&& line) {
        if (reported_) return false;
        reported_ = true;
        Log::write(level, textOf(std::forward<Line>(line)));
        return true;
    }

    bool reported() const { return reported_; }
    // The fault went away: the next time it is met it is logged again.
    void reset() { reported_ = false; }

    template <class Line>
    static decltype(auto) textOf(Line&& line) {
        if constexpr (std::is_invocable_v<Line>)
            return std::string(line());
        else
            return std::string_view(line);
    }

  private:
    bool reported_ = false;
};

// Faults logged once per key (a parameter, a control and its kind, a field), however
// often each recurs. Lines are given as for LogOnce.
class LogOncePerKey {
  public:
    // True the first time `key` is met; it is then remembered.
    bool first(std::string_view key) { return seen_.emplace(key).second; }

    template <class Line>
    bool info(std::string_view key, Line&& line) {
        return write(LogLevel::Info, key, std::forward<Line>(line));
    }
    template <class Line>
    bool warn(std::string_view key, Line&& line) {
        return write(LogLevel::Warning, key, std::forward<Line>(line));
    }
    template <class Line>
    bool error(std::string_view key, Line&& line) {
        return write(LogLevel::Error, key, std::forward<Line>(line));
    }
    template <class Line>
    bool write(LogLevel level, std::string_view key, Line&& line) {
        if (seen_.find(key) != seen_.end()) return false;
        seen_.emplace(key);
        Log::write(level, LogOnce::textOf(std::forward<Line>(line)));
        return true;
    }

    bool reported(std::string_view key) const { return seen_.find(key) != seen_.end(); }
    // Forgets every key.
    void reset() { seen_.clear(); }

  private:
    std::set<std::string, std::less<>> seen_;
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
