/*
 * Queues init handlers for a later frame, and records each activation as a JSON line in a file and
 * as a trace record. The two sides meet in initialised_: onTweens sets it before it runs the first
 * handlers, and activateApp writes its current value into the event without waiting for it.
 */
#include "engine/services/LocalSocialNetwork.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/services/LocalAnalytics.h"
#include "engine/services/Log.h"
#include "engine/services/RegularFile.h"
#include "engine/core/Time.h"
#include "engine/services/Trace.h"

namespace engine {

LocalSocialNetwork::LocalSocialNetwork(std::filesystem::path file, std::string appId)
    : file_(std::move(file)), appId_(std::move(appId)) {}

void LocalSocialNetwork::init(std::function<void()> onInitialised) {
    pending_.push_back({Time::frameCount, std::move(onInitialised)});
}

void LocalSocialNetwork::onTweens(float) {
    if (pending_.empty()) return;
    std::vector<std::function<void()>> due;
    std::erase_if(pending_, [&](Pending& p) {
        // A request made in frame 3 stays queued while frameCount is 3 and is due from frame 4.
        if (p.frame >= Time::frameCount) return false;
        due.push_back(std::move(p.callback));
        return true;
    });
    if (due.empty()) return;
    // Later init calls get their callback too, but the trace shows the completion once.
    if (!initialised_) {
        initialised_ = true;
        Trace::record("social", {{"event", "initialised"}, {"appId", appId_}});
    }
    // Handlers may call Init or ActivateApp again; they work on the list left behind.
    for (auto& callback : due)
        if (callback) callback();
}

void LocalSocialNetwork::activateApp() {
    if (!initialised_)
        Log::warn(
            "social: app activation before initialisation has completed; recording it anyway");
    nlohmann::json event = {
        {"event", "activateApp"},
        {"appId", appId_},
        {"initialised", initialised_},
        {"frame", Time::frameCount},
        {"time", LocalAnalytics::formatTime(std::chrono::system_clock::now())},
    };
    // Indent -1 keeps the event on one line; invalid UTF-8 is replaced, as dump would otherwise
    // throw.
    append(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    Trace::record("social",
                  {{"event", "activateApp"}, {"appId", appId_}, {"initialised", initialised_}});
}

void LocalSocialNetwork::append(const std::string& line) {
    std::string why;
    int fd = RegularFile::open(file_, O_WRONLY | O_APPEND | O_CREAT, why);
    if (fd >= 0) {
        bool ok = RegularFile::writeAll(fd, line + '\n');
        // Taken before close, which may change errno.
        if (!ok) why = std::strerror(errno);
        // A failed close counts as a failed write, but does not hide an earlier cause.
        if (::close(fd) != 0 && ok) ok = false, why = std::strerror(errno);
        if (ok) {
            writeFailure_.reset();
            return;
        }
    }
    writeFailure_.error([&] {
        return "social: cannot write to " + file_.string() + " (" + why +
               "); activations are not recorded";
    });
}

}  // namespace engine
