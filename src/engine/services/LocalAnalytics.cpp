#include "engine/services/LocalAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/services/Log.h"
#include "engine/services/RegularFile.h"

namespace engine {

LocalAnalytics::LocalAnalytics(std::filesystem::path file)
    : file_(std::move(file)), clock_([] { return std::chrono::system_clock::now(); }) {}

void LocalAnalytics::initialize() {
    if (initialized_) return;
    initialized_ = true;
    Log::info("analytics: recording to " + file_.string());
}

std::string LocalAnalytics::formatTime(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    auto secs = floor<seconds>(t);
    auto ms = duration_cast<milliseconds>(t - secs).count();
    std::time_t tt = system_clock::to_time_t(secs);
    std::tm utc{};
    gmtime_r(&tt, &utc);
    char buf[96];  // room for any int the compiler thinks tm may hold
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms));
    return buf;
}

void LocalAnalytics::progressionEvent(ProgressionStatus status, const std::string& name1,
                                      const std::string& name2) {
    if (!initialized_)
        early_.warn("analytics: progression event sent before Initialize; recording it anyway");
    nlohmann::json event = {
        {"event", "progression"},
        {"status", progressionStatusName(status)},
        {"name1", name1},
        {"name2", name2},
        {"time", formatTime(clock_())},
    };
    record(event);
    if (listener_) listener_(event);
}

void LocalAnalytics::record(const nlohmann::json& event) {
    // Invalid UTF-8 in a name is replaced rather than thrown on: an event is never lost.
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '\n';

    auto reportFailure = [&](const char* step, std::string why = {}) {
        if (why.empty()) why = std::strerror(errno);
        writeFailure_.error([&] {
            return "analytics: cannot " + std::string(step) + " " + file_.string() + " (" + why +
                   "); events are not recorded";
        });
    };

    std::string why;
    int fd = RegularFile::open(file_, O_RDWR | O_APPEND | O_CREAT, why);
    if (fd < 0) {
        reportFailure("open", why);
        return;
    }
    if (!checkedTail_) {
        // A run that died mid-write may have left a partial last line; start afresh on
        // a new line so that every complete event stays readable.
        checkedTail_ = true;
        struct stat st {};
        char last = '\n';
        if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 &&
            last != '\n') {
            line.insert(line.begin(), '\n');
        }
    }
    // O_APPEND puts every write at the current end, so two runs appending at once
    // never overwrite each other's lines.
    bool ok = RegularFile::writeAll(fd, line);
    if (!ok) reportFailure("write to");
    if (::close(fd) != 0 && ok) {
        ok = false;
        reportFailure("write to");
    }
    if (ok) writeFailure_.reset();
}

}  // namespace engine
