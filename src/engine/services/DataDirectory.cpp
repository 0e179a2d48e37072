/*
 * Chooses the data directory from the argument or the environment, creates it when missing, and
 * offers a lock on it. The constructor takes the path from locate() and stores it in path_ only
 * once a directory is known to be there; a reported failure leaves path_ empty and a message in
 * error_. Locking is a separate step on a directory that must already exist.
 */
#include "engine/services/DataDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// An environment variable that holds an absolute path, or an empty path.
fs::path absoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    fs::path p(value);
    if (!p.is_absolute()) return {};
    return p;
}

}  // namespace

fs::path DataDirectory::locate(const std::string& explicitDir, std::string& error) {
    error.clear();
    if (!explicitDir.empty()) {
        std::error_code ec;
        // A relative argument is resolved against the current working directory.
        fs::path p = fs::absolute(fs::path(explicitDir), ec);
        if (ec) {
            error = "data directory \"" + explicitDir + "\" cannot be resolved: " + ec.message();
            return {};
        }
        return p.lexically_normal();
    }
    if (fs::path xdg = absoluteFromEnv("XDG_DATA_HOME"); !xdg.empty()) {
        return (xdg / kAppFolder).lexically_normal();
    }
    if (fs::path home = absoluteFromEnv("HOME"); !home.empty()) {
        return (home / ".local" / "share" / kAppFolder).lexically_normal();
    }
    error =
        "no data directory: neither XDG_DATA_HOME nor HOME is set to an absolute path; "
        "give one with --data DIR";
    return {};
}

DataDirectory::Lock::Lock(const fs::path& dir) {
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // LOCK_NB makes flock fail at once instead of waiting for the other holder.
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    // errno still comes from flock here, as it is read only after a failed attempt. A directory
    // that cannot be opened leaves both flags false.
    busy_ = fd_ >= 0 && !held_ && errno == EWOULDBLOCK;
}

DataDirectory::Lock::~Lock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
}

DataDirectory::DataDirectory(const std::string& explicitDir) {
    fs::path p = locate(explicitDir, error_);
    // ok() looks at error_, which locate() has just cleared or filled.
    if (!ok()) return;

    std::error_code ec;
    if (fs::exists(p, ec)) {
        if (!fs::is_directory(p, ec)) {
            error_ = "data directory " + p.string() + " exists but is not a directory";
            return;
        }
    } else {
        fs::create_directories(p, ec);
        // create_directories can report an error for a directory that a concurrent run
        // has just created; only the end state matters.
        if (!fs::is_directory(p)) {
            error_ = "cannot create data directory " + p.string() + ": " +
                     (ec ? ec.message() : std::string("unknown error"));
            return;
        }
    }
    path_ = p;
}

}  // namespace engine
