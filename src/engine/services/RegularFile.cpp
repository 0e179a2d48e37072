/*
 * Opens a path only when it is a regular file and moves whole buffers through descriptors. readAll
 * goes through open and closes its descriptor itself, while writeAll and readExactly work on one
 * the caller owns and leave it open. Failures come back as -1 or false.
 */
#include "engine/services/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

int RegularFile::open(const std::filesystem::path& file, int flags, std::string& why, int mode) {
    struct stat before {};
    if (::stat(file.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        why = kNotRegular;  // named so before opening a pipe fails for want of a reader
        errno = EINVAL;
        return -1;
    }
    int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    // The path may name something else by now than at the stat above, so the type is checked again
    // on the descriptor actually opened.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = kNotRegular;
        errno = EINVAL;
        return -1;
    }
    // Regular files never block; reads and writes then behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool RegularFile::writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the text: if 4 of 10 bytes went out, the next call starts
        // at offset 4 and asks for 6.
        done += static_cast<size_t>(n);
    }
    return true;
}

bool RegularFile::readExactly(int fd, char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the file before `size` bytes arrived; `out` then holds just the bytes
        // read so far.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool RegularFile::readAll(const std::filesystem::path& file, std::string& text, std::string& why) {
    text.clear();
    int fd = open(file, O_RDONLY, why);
    if (fd < 0) return false;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace engine
