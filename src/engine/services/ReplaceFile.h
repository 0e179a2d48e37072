#pragma once
// Writing a whole file so that it is either replaced completely or left as it was:
// the bytes go to a temporary file beside the target, every write, the flush to
// disk and the close are checked, and only then is the temporary renamed over the
// target. A failure (a full disk, a missing folder) removes the temporary and says
// why, so no empty or partial file is left where the target was named.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Refused before anything is written: a target that exists and is not a regular
// file (a device such as /dev/full, a FIFO, a directory) and one that is this
// program's standard output or error (/dev/stdout). A symbolic link stays: the
// file it names is replaced. On failure `error` reads e.g. "is not a regular file"
// or "writing failed (No space left on device)".
bool replaceFile(const std::filesystem::path& target, std::string_view bytes, std::string& error);

}  // namespace engine
