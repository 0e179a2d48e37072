/*
 * Checks PrefsStore, a map from string keys to ints kept in a readable text file. Each change is
 * saved at once by writing a temporary file and renaming it over the store, so tests usually
 * confirm a save by opening a second PrefsStore on the same path. Loading either accepts the whole
 * file or moves it aside under a numbered .corrupt name and starts empty. When saving fails, the
 * values stay in memory and the failure is logged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/services/Log.h"
#include "engine/services/PrefsStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::PrefsStore;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream closes on return, so the text is complete before a store opens the file.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Matches by prefix because the end of a temporary file's name varies.
int countFilesStartingWith(const fs::path& dir, const std::string& prefix) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) ++n;
    return n;
}

class PrefsStoreTest : public ::testing::Test {
  protected:
    TempDir dir{"tiptoe-prefs"};
    fs::path file = dir / PrefsStore::kFileName;
};

TEST_F(PrefsStoreTest, AwkwardKeysRoundTripThroughTheFile) {
    // Each key holds something that could break a line-based key=value format: separators,
    // escapes, line ends, outer spaces, comment marks, control bytes or invalid UTF-8. The key
    // with a NUL needs its length, 3 + 1 + 4 = 8, or the string would stop at "nul".
    const std::map<std::string, int> entries = {
        {"关卡", 3},
        {"", 1},
        {"=", 2},
        {"a=b=c", -4},
        {"\\", 5},
        {"\\=", 6},
        {"ends with backslash\\", 7},
        {"literal \\s and \\n", 8},
        {"new\nline", 9},
        {"carriage\rreturn", 10},
        {"tab\tinside", 11},
        {"  spaces around  ", 12},
        {"   ", 13},
        {"#looks like a comment", 14},
        {" #also", 15},
        {"bell\x07 and del\x7F", 16},
        {std::string("nul\0byte", 8), 17},
        {"not utf-8 \xFF\xC3", 18},
        {"emoji 🎮 and ü", 19},
        {"max", INT_MAX},
        {"min", INT_MIN},
    };
    {
        PrefsStore store(file);
        for (auto& [k, v] : entries) store.setInt(k, v);
        EXPECT_EQ(store.all(), entries);
    }
    const std::string text = readFile(file);
    // Human-readable: a marker line, then one line per entry, plain UTF-8 keys as they are.
    EXPECT_TRUE(text.starts_with(std::string(PrefsStore::kFormatMarker) + "\n"));
    // 21 entries and the marker give 22 newlines. A raw newline written from the key "new\nline"
    // would make it 23.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + static_cast<long>(entries.size()));
    EXPECT_NE(text.find("\n关卡=3\n"), std::string::npos);

    LogCapture cap;
    PrefsStore reloaded(file);
    EXPECT_EQ(reloaded.all(), entries);
    EXPECT_TRUE(cap.lines.empty());
}

TEST_F(PrefsStoreTest, EveryChangeIsOnDiskAtOnce) {
    PrefsStore store(file);
    // Opening a store does not create the file; the first change does.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(store.getInt("关卡"), 0);
    EXPECT_EQ(store.getInt("关卡", 1), 1);
    EXPECT_FALSE(store.hasKey("关卡"));

    store.setInt("关卡", 2);
    store.setInt("sound", 1);
    // Read through a second store while the first is still open, so the value cannot come from
    // memory or from a save on destruction.
    EXPECT_EQ(PrefsStore(file).getInt("关卡"), 2);

    store.setInt("关卡", 5);
    store.deleteKey("sound");
    PrefsStore after(file);
    EXPECT_EQ(after.all(), (std::map<std::string, int>{{"关卡", 5}}));
    EXPECT_TRUE(after.hasKey("关卡"));
    EXPECT_FALSE(after.hasKey("sound"));

    store.deleteAll();
    EXPECT_TRUE(PrefsStore(file).all().empty());
}

TEST_F(PrefsStoreTest, HandEditedFileIsAccepted) {
    // Covers what editors and people add: a byte order mark, CRLF line ends, blank lines,
    // comments, spaces and tabs around key and value, a plus sign and no final newline. 关卡 is
    // first 7, then 8, and the later line wins.
    writeFile(file,
              "\xEF\xBB\xBF# my notes\r\n"
              "\r\n"
              "  关卡 = +7 \r\n"
              "\tvolume=\t-3\n"
              "# later lines win\n"
              "关卡=8");
    LogCapture cap;
    PrefsStore store(file);
    EXPECT_EQ(store.all(), (std::map<std::string, int>{{"关卡", 8}, {"volume", -3}}));
    EXPECT_TRUE(cap.lines.empty());
}

// A crash after the temporary file is written but before it replaces the store must
// leave the last saved store readable.
TEST_F(PrefsStoreTest, CrashBetweenWriteAndRenameKeepsTheLastSavedStore) {
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "hook throws" : "hook returns false");
        // The second round must not start from the file saved by the first.
        fs::remove(file);
        PrefsStore store(file);
        store.setInt("关卡", 3);
        // The hook runs once the temporary file is complete. Returning false or throwing stops the
        // save before the rename, much as a crash at that point would.
        store.setBeforeRenameHook([throws]() -> bool {
            if (throws) throw std::runtime_error("power cut");
            return false;
        });
        if (throws) {
            EXPECT_THROW(store.setInt("关卡", 4), std::runtime_error);
        } else {
            store.setInt("关卡", 4);
        }
        EXPECT_EQ(store.getInt("关卡"), 4);  // memory keeps the newer value

        EXPECT_EQ(countFilesStartingWith(dir, "prefs.txt.tmp."), 1);  // what a crash leaves
        // The store on disk still holds 3 while the memory holds 4, because only the rename
        // replaces it.
        EXPECT_EQ(readFile(file), std::string(PrefsStore::kFormatMarker) + "\n关卡=3\n");
        {
            LogCapture cap;
            PrefsStore fresh(file);
            EXPECT_EQ(fresh.all(), (std::map<std::string, int>{{"关卡", 3}}));
            EXPECT_TRUE(cap.lines.empty());
        }
        // Opening the fresh store removed the leftover without a warning, and its unfinished value
        // 4 was not taken over.
        EXPECT_EQ(countFilesStartingWith(dir, "prefs.txt.tmp."), 0);  // leftover cleared

        // Once saving works again, setting the same in-memory value still writes it.
        store.setBeforeRenameHook(nullptr);
        store.setInt("关卡", 4);
        EXPECT_EQ(PrefsStore(file).getInt("关卡"), 4);
    }
}

TEST_F(PrefsStoreTest, CorruptStoreIsKeptAsideReportedOnceAndReplacedByDefaults) {
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* reason;
    };
    const std::string marker = std::string(PrefsStore::kFormatMarker) + "\n";
    const Case cases[] = {
        {"no '='", marker + "a=1\njust words\n", 3, "missing '='"},
        {"bad number", marker + "a=12x\n", 2, "bad number \"12x\""},
        {"out of range", "a=99999999999\n", 1, "out of range"},
        {"missing value", "a=\n", 1, "missing value"},
        {"invalid escape", marker + "a\\q=1\n", 2, "invalid escape \"\\q\""},
        {"short hex escape", "a\\x4=1\n", 1, "invalid escape \"\\x\""},
        {"dangling backslash", "a\\ = 1\n", 1, "unfinished escape"},
        {"not UTF-8", "ok=1\n\xC3\x28=2\n", 2, "not UTF-8"},
        {"overlong UTF-8", "\xC0\xAF=2\n", 1, "not UTF-8"},
        {"zero-filled", std::string(64, '\0'), 1, "control character 0x00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the folder removes the previous backup, so each case again gets the name
        // corrupt-1.
        fs::remove_all(dir);
        fs::create_directory(dir);
        writeFile(file, c.text);
        const fs::path backup = dir / "prefs.txt.corrupt-1";

        LogCapture cap;
        PrefsStore store(file);
        // The good lines are dropped too: a=1 in the first case does not survive the bad line
        // after it, so getInt returns the fallback 9.
        EXPECT_TRUE(store.all().empty());
        EXPECT_EQ(store.getInt("a", 9), 9);
        ASSERT_EQ(cap.lines.size(), 1u);
        const std::string& warning = cap.lines[0];
        EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(backup.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find("line " + std::to_string(c.line) + ":"), std::string::npos)
            << warning;
        EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;
        // The backup keeps the exact bytes, so a player's file can still be repaired by hand.
        EXPECT_EQ(readFile(backup), c.text);
        EXPECT_FALSE(fs::exists(file));

        store.setInt("a", 1);  // the store works normally from here on, without more warnings
        EXPECT_EQ(PrefsStore(file).getInt("a"), 1);
        EXPECT_EQ(cap.lines.size(), 1u);
    }
}

TEST_F(PrefsStoreTest, EarlierBackupsAreNeverOverwritten) {
    writeFile(file, "first broken\n");
    (void)PrefsStore(file);
    writeFile(file, "second broken\n");
    // Capturing starts after the first backup, so only the second one is counted.
    LogCapture cap;
    (void)PrefsStore(file);
    EXPECT_EQ(readFile(dir / "prefs.txt.corrupt-1"), "first broken\n");
    EXPECT_EQ(readFile(dir / "prefs.txt.corrupt-2"), "second broken\n");
    EXPECT_EQ(cap.count("prefs.txt.corrupt-2"), 1);
}

TEST_F(PrefsStoreTest, UnreadableStoreIsKeptAside) {
    // A folder cannot be read as a store, but it can be renamed like one, which frees the path for
    // the next save.
    fs::create_directory(file);  // something that is not a file sits where the store goes
    LogCapture cap;
    PrefsStore store(file);
    EXPECT_TRUE(store.all().empty());
    EXPECT_EQ(cap.count("is not a regular file"), 1);
    EXPECT_TRUE(fs::is_directory(dir / "prefs.txt.corrupt-1"));
    store.setInt("a", 1);
    EXPECT_EQ(PrefsStore(file).getInt("a"), 1);
}

// Saving fails; the error names the file and the values stay in memory.
void expectWriteFailureReported(const fs::path& where) {
    LogCapture cap;
    PrefsStore store(where);
    store.setInt("关卡", 6);
    EXPECT_EQ(store.getInt("关卡"), 6);
    EXPECT_FALSE(store.save());
    // setInt makes the first attempt and save() the second; unlike a corrupt file, a failed save
    // is logged again each time.
    ASSERT_EQ(cap.lines.size(), 2u);  // one per attempt
    EXPECT_NE(cap.lines[0].find("cannot save preferences to " + where.string()), std::string::npos)
        << cap.lines[0];
}

TEST_F(PrefsStoreTest, WriteFailureIsReportedAndValuesStayInMemory) {
    // A regular file as the parent makes the save fail even for a privileged user.
    writeFile(dir / "blocker", "");
    expectWriteFailureReported(dir / "blocker" / PrefsStore::kFileName);
}

TEST_F(PrefsStoreTest, ReadOnlyDirectoryIsReported) {
    fs::path ro = dir / "ro";
    fs::create_directory(ro);
    // The folder can be listed and entered, but no file can be created in it, so not even the
    // temporary file can be written.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
    // A privileged user such as root can write despite the mode, and the expected failure would
    // not happen.
    if (::access(ro.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with privileges that ignore directory permissions";
    expectWriteFailureReported(ro / PrefsStore::kFileName);
}

}  // namespace
