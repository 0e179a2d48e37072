#pragma once
// The preference store: integers under UTF-8 string keys, kept in one text file.
//
// File format (human-readable, UTF-8):
//
//     # tiptoe-rescue preferences 1
//     关卡=3
//     volume\=music=80
//
// One `key=value` entry per line; blank lines and lines starting with '#' are ignored,
// and spaces or tabs around the key and the value are trimmed. The value is a decimal
// int. Within a key, these escapes are used so that every key round-trips:
//     \\  backslash        \=  '='             \n \r \t  control characters
//     \s  a space (written only at the start or end of a key)
//     \#  a '#' (written only at the start of a key)
//     \xHH  any other control byte, or a byte that is not part of valid UTF-8
// If a key appears twice, the later line wins.
//
// Every change is saved at once: the store is written to a temporary file in the same
// directory, flushed to disk, then renamed over the old file, so the file on disk is
// always either the old or the new store. A store that cannot be read or parsed is
// moved aside to `<file>.corrupt-<N>` (never overwriting an earlier backup), reported
// with one warning, and replaced by an empty store. A failed save is reported as an
// error; the values stay in memory and the next change tries again.
//
// Not thread-safe: the game uses it from the main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace engine {

class PrefsStore {
  public:
    static constexpr const char* kFileName = "prefs.txt";
    static constexpr const char* kFormatMarker = "# tiptoe-rescue preferences 1";

    // Loads the store from `file`; a missing file is an empty store.
    explicit PrefsStore(std::filesystem::path file);

    int getInt(const std::string& key, int defaultValue = 0) const;
    // Sets and saves at once.
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const;
    // Removes and saves at once (nothing is written when the key is absent).
    void deleteKey(const std::string& key);
    // Removes everything and saves at once.
    void deleteAll();
    // Every entry, ordered by key.
    std::map<std::string, int> all() const { return values_; }
    // Writes the store to disk; false (and an error logged) when it could not.
    bool save();

    const std::filesystem::path& file() const { return file_; }

    // Test seam: runs after the temporary file is written and synced and before it is
    // renamed over the store. Returning false stops the save there, as a crash would
    // (the temporary file is left behind and Save returns false); an exception thrown
    // by the hook leaves the same state and propagates to the caller.
    void setBeforeRenameHook(std::function<bool()> hook) { beforeRename_ = std::move(hook); }

    // The file's text for a set of entries, and back; exposed for tests and tools.
    static std::string serialize(const std::map<std::string, int>& values);
    // On failure returns false with the 1-based line number and a reason.
    static bool parse(const std::string& text, std::map<std::string, int>& values, int& badLine,
                      std::string& reason);
    static std::string escapeKey(const std::string& key);

  private:
    void load();
    void setAside(const std::string& problem);
    void removeLeftoverTemporaries();

    std::filesystem::path file_;
    std::map<std::string, int> values_;
    bool dirty_ = false;  // memory differs from disk (a save failed)
    std::function<bool()> beforeRename_;
};

}  // namespace engine
