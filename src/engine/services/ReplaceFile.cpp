#include "engine/services/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) {
    return std::strerror(err);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why `file` may not be replaced, or nothing when it may (it is a regular file or
// does not exist yet).
std::string refusal(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        int err = errno;
        // Not there yet (or its folder is not): creating the temporary says which.
        if (err == ENOENT || err == ENOTDIR) return {};
        return "cannot be examined (" + errnoText(err) + ")";
    }
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat out {};
        if (::fstat(fd, &out) == 0 && sameFile(out, st)) return "is this program's own output";
    }
    return {};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A new file beside `file`, named after it and this process; -1 with errno set.
int createTemporary(const fs::path& file, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name =
            file.string() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool replaceFile(const fs::path& target, std::string_view bytes, std::string& error) {
    if (target.empty() || !target.has_filename()) {
        error = "names no file";
        return false;
    }
    if (std::string why = refusal(target); !why.empty()) {
        error = why;
        return false;
    }
    // Through a link: the temporary goes beside the file it names, which then
    // is replaced (the link itself stays).
    fs::path file = target;
    struct stat link {};
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ec;
        file = fs::weakly_canonical(target, ec);
        if (ec) {
            error = "is a link that cannot be followed (" + ec.message() + ")";
            return false;
        }
    }

    std::string tmp;
    int fd = createTemporary(file, tmp);
    if (fd < 0) {
        fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        error = "cannot create a file in " + dir.string() + " (" + errnoText(errno) + ")";
        return false;
    }
    auto discard = [&](const std::string& step, int err) {
        ::unlink(tmp.c_str());
        error = step + " failed (" + errnoText(err) + ")";
        return false;
    };
    if (!writeAll(fd, bytes)) {
        int err = errno;
        ::close(fd);
        return discard("writing", err);
    }
    // Some file systems report a full disk only here; EINVAL: one that cannot sync.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        int err = errno;
        ::close(fd);
        return discard("flushing to disk", err);
    }
    if (::close(fd) != 0) return discard("closing", errno);
    if (::rename(tmp.c_str(), file.c_str()) != 0) return discard("replacing the file", errno);
    return true;
}

}  // namespace engine
