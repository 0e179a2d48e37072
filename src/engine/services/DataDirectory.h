#pragma once
// Where the game keeps what must outlive a run (preferences, the analytics log).
//
// The directory is, in order of preference: the one given on the command line
// (`--data DIR`), $XDG_DATA_HOME/tiptoe-rescue, $HOME/.local/share/tiptoe-rescue.
// A relative XDG_DATA_HOME is ignored, as the XDG base-directory rules ask. The
// directory (and its parents) is created when missing. Resolution never logs; the
// caller decides whether a failure is fatal and shows error().
#include <filesystem>
#include <string>

namespace engine {

class DataDirectory {
  public:
    static constexpr const char* kAppFolder = "tiptoe-rescue";

    // `explicitDir` empty means "use the environment".
    explicit DataDirectory(const std::string& explicitDir = "");

    bool ok() const { return error_.empty(); }
    // Absolute path of the directory (empty when resolution failed).
    const std::filesystem::path& path() const { return path_; }
    // Why the directory could not be used; empty when ok().
    const std::string& error() const { return error_; }
    // A file inside the directory.
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

    // The directory that would be used, without creating it; empty (and `error` set)
    // when neither an explicit directory nor a usable environment is given.
    static std::filesystem::path locate(const std::string& explicitDir, std::string& error);

    // An advisory lock (flock) on the directory, held while it lives: a second run on
    // the same folder finds it taken. The lock goes with the process, also on a crash.
    class Lock {
      public:
        explicit Lock(const std::filesystem::path& dir);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        bool held() const { return held_; }
        // Another process holds it.
        bool busy() const { return busy_; }

      private:
        int fd_ = -1;
        bool held_ = false;
        bool busy_ = false;
    };

  private:
    std::filesystem::path path_;
    std::string error_;
};

}  // namespace engine
