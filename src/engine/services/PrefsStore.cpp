/*
 * Keeps integer preferences in a map and mirrors them to a text file of key=value lines.
 * Construction loads the file; one that cannot be read or parsed is renamed aside and the map
 * starts empty. Changes go through save(), which writes and flushes a temporary file and then
 * renames it over the old one, so the store is replaced whole or not at all. dirty_ stays set
 * after a save that did not finish, which makes the next setInt or deleteKey write even if it
 * changes nothing. escapeKey and the parsing helpers are two halves of one format and must change
 * together.
 */
#include "engine/services/PrefsStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/services/Log.h"
#include "engine/services/RegularFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string errnoText(int err) {
    return std::strerror(err);
}

// Length of the valid UTF-8 sequence that starts at `i`, or 0 when the bytes there are
// not valid UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
size_t utf8SequenceLength(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out as lead bytes because they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        // The narrowed second byte rules out overlong forms after E0 and F0, surrogates after ED
        // and values past U+10FFFF after F4. For example, ED A0 80 would be U+D800 and fails
        // because A0 is above 9F.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would run past the end on a cut-off sequence.
    if (i + len > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return len;
}

std::string hexByte(unsigned char c) {
    // The high four bits give the first digit: 0x1F becomes "1F".
    static const char* digits = "0123456789ABCDEF";
    return {digits[c >> 4], digits[c & 0xF]};
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Reverses escapeKey. On failure `reason` is set and `key` holds only the part decoded so far.
bool unescapeKey(std::string_view raw, std::string& key, std::string& reason) {
    key.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '\\') {
            key += c;
            continue;
        }
        if (i + 1 >= raw.size()) {
            reason = "unfinished escape at the end of the key";
            return false;
        }
        char e = raw[++i];
        switch (e) {
            case '\\':
                key += '\\';
                break;
            case '=':
                key += '=';
                break;
            case '#':
                key += '#';
                break;
            case 'n':
                key += '\n';
                break;
            case 'r':
                key += '\r';
                break;
            case 't':
                key += '\t';
                break;
            case 's':
                key += ' ';
                break;
            case 'x': {
                // A digit missing at the end of the key counts as -1, so a short escape is refused
                // like a wrong one.
                int h = i + 1 < raw.size() ? hexValue(raw[i + 1]) : -1;
                int l = i + 2 < raw.size() ? hexValue(raw[i + 2]) : -1;
                if (h < 0 || l < 0) {
                    reason = "invalid escape \"\\x\" (two hex digits expected)";
                    return false;
                }
                // For "\x1F" this is 1 * 16 + 15 = 31. The index then skips both digits.
                key += static_cast<char>(h * 16 + l);
                i += 2;
                break;
            }
            default: {
                // Quotes the whole character after the backslash, not just its first byte, so that
                // the message stays valid UTF-8.
                size_t len = utf8SequenceLength(raw, i);
                reason = "invalid escape \"\\" + std::string(raw.substr(i, len ? len : 1)) + "\"";
                return false;
            }
        }
    }
    return true;
}

bool parseValue(std::string_view raw, int& value, std::string& reason) {
    std::string_view digits = raw;
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // The whole text must be used up: "12a" stops at the 'a' and is refused.
    if (digits.empty() || ec != std::errc() || ptr != end) {
        reason = raw.empty() ? std::string("missing value")
                             : "bad number \"" + std::string(raw) + "\"" +
                                   (ec == std::errc::result_out_of_range ? " (out of range)" : "");
        return false;
    }
    return true;
}

// Checks one line for text a hand-edited or intact file never holds.
bool checkLineBytes(std::string_view line, std::string& reason) {
    for (size_t i = 0; i < line.size();) {
        auto c = static_cast<unsigned char>(line[i]);
        // Tabs pass because trim() treats them as blanks around keys and values.
        if (c < 0x20 && c != '\t') {
            reason = "control character 0x" + hexByte(c);
            return false;
        }
        if (c == 0x7F) {
            reason = "control character 0x7F";
            return false;
        }
        size_t len = utf8SequenceLength(line, i);
        if (len == 0) {
            reason = "not UTF-8 (byte 0x" + hexByte(c) + ")";
            return false;
        }
        i += len;
    }
    return true;
}

void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: makes the rename itself durable
    ::close(fd);
}

}  // namespace

std::string PrefsStore::escapeKey(const std::string& key) {
    // parse() trims blanks around a key, so spaces at either end are written as "\s" while inner
    // ones stay: " a b" becomes "\sa b". In a key made only of spaces both searches give npos, and
    // every space is escaped.
    size_t first = key.find_first_not_of(' ');
    size_t last = key.find_last_not_of(' ');
    std::string out;
    out.reserve(key.size() + 8);
    for (size_t i = 0; i < key.size();) {
        auto c = static_cast<unsigned char>(key[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '=') {
            out += "\\=";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == ' ' && (first == std::string::npos || i < first || i > last)) {
            out += "\\s";
        } else if (c == '#' && i == 0) {
            // Only at the start of a line would '#' make parse() skip it as a comment.
            out += "\\#";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x" + hexByte(c);
        } else if (c >= 0x80) {
            size_t len = utf8SequenceLength(key, i);
            if (len == 0) {
                // A stray byte is written as hex, since checkLineBytes would reject the raw byte
                // on the next load. unescapeKey turns it back into the same byte.
                out += "\\x" + hexByte(c);
            } else {
                // Copies the whole sequence and steps over it, so its later bytes are not examined
                // as lead bytes.
                out.append(key, i, len);
                i += len;
                continue;
            }
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

std::string PrefsStore::serialize(const std::map<std::string, int>& values) {
    // parse() has no special case for the marker line, so its text must pass the ordinary line
    // rules.
    std::string text = kFormatMarker;
    text += '\n';
    // The map is sorted by key, so equal contents give identical text.
    for (const auto& [key, value] : values) {
        text += escapeKey(key);
        text += '=';
        text += std::to_string(value);
        text += '\n';
    }
    return text;
}

bool PrefsStore::parse(const std::string& text, std::map<std::string, int>& values, int& badLine,
                       std::string& reason) {
    values.clear();
    std::string_view rest = text;
    if (rest.starts_with(kBom)) rest.remove_prefix(kBom.size());
    int lineNo = 0;
    while (!rest.empty()) {
        ++lineNo;
        size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        // A last line without a newline is still parsed; the empty rest then ends the loop.
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);  // written on another system

        // Set before the checks so that each failure below reports its own line; success resets it
        // to 0.
        badLine = lineNo;
        if (!checkLineBytes(line, reason)) return false;
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;

        // Finds the first '=' that is not escaped. A backslash takes the next character with it,
        // so "a\=b=3" splits into the key text "a\=b" and the value "3".
        size_t eq = std::string_view::npos;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\') {
                ++i;
            } else if (line[i] == '=') {
                eq = i;
                break;
            }
        }
        if (eq == std::string_view::npos) {
            reason = "missing '='";
            return false;
        }
        std::string key;
        int value = 0;
        if (!unescapeKey(trim(line.substr(0, eq)), key, reason)) return false;
        if (!parseValue(trim(line.substr(eq + 1)), value, reason)) return false;
        // When a key occurs twice, the later line wins.
        values[key] = value;
    }
    badLine = 0;
    reason.clear();
    return true;
}

PrefsStore::PrefsStore(fs::path file) : file_(std::move(file)) {
    load();
}

void PrefsStore::removeLeftoverTemporaries() {
    // A crash between writing and renaming leaves a temporary file; the store itself is
    // intact, so the leftover is only clutter. A temporary of a run that is still going
    // (another instance on the same folder, mid-save) is left alone.
    std::error_code ec;
    // A bare file name has no parent path; its directory is the current one.
    fs::path dir = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    std::string prefix = file_.filename().string() + ".tmp.";
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        long pid = 0;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        auto [end_, err] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        // The name must go on with a process id and a dot, as save() writes it: ".tmp.123.Ab12Cd"
        // gives 123. If the digits reach the end of the name, end_ points at its terminating NUL,
        // which is not a dot. A name that does not fit counts as a leftover.
        const bool named = err == std::errc() && end_ != rest.data() && *end_ == '.' && pid > 0;
        // This process saves on one thread: none of its own saves is under way here.
        const bool otherRun = named && pid != ::getpid() &&
                              (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        // Signal 0 only asks whether the process exists; EPERM means it does but belongs to
        // another user.
        if (otherRun) continue;
        std::error_code ignored;
        // A leftover that cannot be removed does not stop the load.
        fs::remove(it->path(), ignored);
    }
}

void PrefsStore::load() {
    values_.clear();
    dirty_ = false;
    removeLeftoverTemporaries();

    std::string why;
    int fd = RegularFile::open(file_, O_RDONLY, why);
    if (fd < 0) {
        // A missing file or folder is the normal first run: the map stays empty, with no warning
        // and no backup.
        if (errno == ENOENT || errno == ENOTDIR) return;  // no store yet
        setAside(why == RegularFile::kNotRegular ? why : "cannot be read (" + why + ")");
        return;
    }
    std::string text;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            // A signal interrupted the read before it got data, so it is simply tried again.
            if (errno == EINTR) continue;
            // Saved because close may overwrite errno before the message is built.
            int err = errno;
            ::close(fd);
            setAside("cannot be read (" + errnoText(err) + ")");
            return;
        }
        if (n == 0) break;
        text.append(buffer.data(), static_cast<size_t>(n));
    }
    ::close(fd);

    int badLine = 0;
    std::string reason;
    // parse() fills its map line by line, so a bad line leaves it half full. Parsing into a local
    // map keeps such a partial result out of values_.
    std::map<std::string, int> loaded;
    if (!parse(text, loaded, badLine, reason)) {
        setAside("is corrupt (line " + std::to_string(badLine) + ": " + reason + ")");
        return;
    }
    values_ = std::move(loaded);
}

void PrefsStore::setAside(const std::string& problem) {
    values_.clear();
    std::string base = file_.string() + ".corrupt-";
    fs::path backup;
    std::error_code ec;
    // Takes the first free number so that earlier backups survive: with ".corrupt-1" present the
    // file becomes ".corrupt-2". symlink_status does not follow links, so a dangling link also
    // counts as taken.
    for (int n = 1;; ++n) {
        backup = base + std::to_string(n);
        if (!fs::exists(fs::symlink_status(backup, ec))) break;
    }
    std::string where;
    if (::rename(file_.c_str(), backup.c_str()) == 0) {
        where = "kept it as " + backup.string();
    } else {
        where = "could not keep it as " + backup.string() + " (" + errnoText(errno) + ")";
    }
    Log::warn("preferences file " + file_.string() + " " + problem + "; " + where +
              " and started with empty preferences");
}

bool PrefsStore::save() {
    dirty_ = true;  // until the new file is in place
    const std::string text = serialize(values_);
    fs::path dir = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    auto fail = [&](const std::string& why) {
        Log::error("cannot save preferences to " + file_.string() + ": " + why);
        return false;
    };

    // The process id in the name tells other runs on the same folder whose it is.
    std::string tmpName = file_.string() + ".tmp." + std::to_string(::getpid()) + ".XXXXXX";
    // mkostemp replaces the X's in tmpName, so from here on it holds the real name. The file sits
    // beside the store because rename cannot cross file systems.
    int fd = ::mkostemp(tmpName.data(), O_CLOEXEC);
    if (fd < 0)
        return fail("cannot create a file in " + dir.string() + " (" + errnoText(errno) + ")");
    auto discard = [&](const std::string& step) {
        // Saved before unlink can change it.
        int err = errno;
        ::unlink(tmpName.c_str());
        return fail(step + " failed (" + errnoText(err) + ")");
    };
    if (!RegularFile::writeAll(fd, text)) {
        int err = errno;
        ::close(fd);
        // discard() reads errno, so the cause of the failed write is put back after close.
        errno = err;
        return discard("writing");
    }
    // The data must reach the disk before the rename; otherwise a power loss could leave the
    // store's name on an incomplete file.
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        errno = err;
        return discard("flushing to disk");
    }
    if (::close(fd) != 0) return discard("closing");

    // Leaves the temporary file behind and dirty_ set. A later load() in this process removes that
    // file, because its own process id does not protect it.
    if (beforeRename_ && !beforeRename_()) return false;  // a simulated crash: nothing more

    if (::rename(tmpName.c_str(), file_.c_str()) != 0) return discard("replacing the old file");
    syncDirectory(dir);
    // Reached only after the rename, so each failure above leaves the store marked as unsaved.
    dirty_ = false;
    return true;
}

int PrefsStore::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void PrefsStore::setInt(const std::string& key, int value) {
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        // An unchanged value costs no disk write, unless an earlier save failed and the file is
        // behind the map.
        if (it->second == value && !dirty_) return;
        it->second = value;
    }
    // The result is not passed on: after a failed save the new value still holds in memory, and
    // dirty_ makes a later call try again.
    save();
}

bool PrefsStore::hasKey(const std::string& key) const {
    return values_.contains(key);
}

void PrefsStore::deleteKey(const std::string& key) {
    // Removing an absent key writes nothing, except to retry an unfinished save.
    if (values_.erase(key) == 0 && !dirty_) return;
    save();
}

void PrefsStore::deleteAll() {
    values_.clear();
    // Saves even if the map was already empty; the file then holds just the marker line.
    save();
}

}  // namespace engine
