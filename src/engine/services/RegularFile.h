#pragma once
// Opening the files the game reads and appends to: a pipe, a device or a folder in
// their place would block the run or never end, so anything but a regular file is
// refused.
#include <filesystem>
#include <string>

namespace engine {

struct RegularFile {
    static constexpr const char* kNotRegular = "is not a regular file";
    // open(2) with `flags` (plus close-on-exec), without waiting for a pipe's other
    // end; -1 with `why` ("is not a regular file", or the system's reason) otherwise.
    static int open(const std::filesystem::path& file, int flags, std::string& why,
                    int mode = 0644);
    // Writes all of `text` (again after interruptions); false with errno set otherwise.
    static bool writeAll(int fd, const std::string& text);
    // Reads exactly `size` bytes (again after interruptions); false at an earlier end
    // or an error.
    static bool readExactly(int fd, char* out, size_t size);
    // The whole file; false with `why` set when it cannot be opened or read.
    static bool readAll(const std::filesystem::path& file, std::string& text, std::string& why);
};

}  // namespace engine
