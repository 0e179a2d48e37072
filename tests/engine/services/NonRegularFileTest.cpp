// A pipe (or a folder) where the game expects one of its files: refused with the
// file's name instead of blocking the start-up; the preference store kept aside
// like a corrupt one. And the data folder shared by two runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/data/ProjectSettings.h"
#include "engine/data/YamlFile.h"
#include "engine/services/DataDirectory.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalSocialNetwork.h"
#include "engine/services/Log.h"
#include "engine/services/PrefsStore.h"
#include "support/Watchdog.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Gives each test an empty folder of its own. The process id and test name in the path keep
// parallel runs apart, and SetUp clears whatever an earlier process with the same id left behind.
class NonRegularFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("nonregular-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Opening a named pipe normally blocks until the other end is opened too. Nothing opens the
    // other end here, so code that opens the path without checking its type would hang.
    fs::path pipe(const std::string& name) {
        fs::path p = dir / name;
        EXPECT_EQ(::mkfifo(p.c_str(), 0644), 0);
        return p;
    }
    static std::string joined(const std::vector<std::string>& lines) {
        std::string out;
        for (auto& l : lines) out += l + "\n";
        return out;
    }
    fs::path dir;
};

TEST_F(NonRegularFile, SettingsAndDataFilesThatArePipesAreRefusedByName) {
    const fs::path settings = pipe("settings.yaml");
    // The reads run under a time limit, so a blocked open shows up as an empty result and fails
    // the assertion below instead of hanging the whole run.
    auto read = withinSeconds(10, [&] {
        std::string error;
        YamlFile::readText(settings, "settings.yaml", error);
        return error + "\n" + ProjectSettings().load(settings.string());
    });
    ASSERT_TRUE(read) << "reading a pipe blocked";
    // readText names the file by the label it was given, while load uses the full path, so the two
    // messages differ only in the name.
    EXPECT_EQ(*read, "settings.yaml: cannot be read (is not a regular file)\n" + settings.string() +
                         ": cannot be read (is not a regular file)");

    const fs::path social = pipe("social.jsonl"), analytics = pipe("analytics.jsonl");
    auto written = withinSeconds(10, [&] {
        LogCapture log;
        LocalSocialNetwork net(social);
        net.activateApp();
        net.activateApp();
        LocalAnalytics events(analytics);
        events.initialize();
        events.progressionEvent(ProgressionStatus::Start, "Level1", "");
        return joined(log.lines);
    });
    ASSERT_TRUE(written) << "appending to a pipe blocked";
    EXPECT_NE(written->find("social: cannot write to " + social.string() +
                            " (is not a regular file); activations are not recorded\n"),
              std::string::npos)
        << *written;
    // The first and last match are at the same position, so the message occurs once although
    // activateApp was called twice.
    EXPECT_EQ(written->find("cannot write"), written->rfind("cannot write")) << "said once";
    EXPECT_NE(
        written->find("analytics: cannot open " + analytics.string() + " (is not a regular file)"),
        std::string::npos)
        << *written;
}

TEST_F(NonRegularFile, APipeForThePreferenceStoreIsKeptAsideAndANewStoreSaved) {
    const fs::path store = pipe(PrefsStore::kFileName);
    auto lines = withinSeconds(10, [&] {
        LogCapture log;
        PrefsStore prefs(store);
        // By now the pipe has been moved aside, so this save creates a regular file under the
        // original name.
        prefs.setInt("关卡", 2);
        return joined(log.lines);
    });
    ASSERT_TRUE(lines) << "opening the store blocked";
    // Comparing the whole log also proves that the save after the move reported nothing.
    EXPECT_EQ(*lines, "preferences file " + store.string() + " is not a regular file; kept it as " +
                          store.string() + ".corrupt-1 and started with empty preferences\n");
    // stat reads the type without opening the pipe, so it cannot block. It shows that the pipe
    // itself was renamed, not replaced by a copy.
    struct stat st {};
    ASSERT_EQ(::stat((store.string() + ".corrupt-1").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(PrefsStore(store).getInt("关卡"), 2);
}

TEST_F(NonRegularFile, TheDataFolderLockIsTakenOnceAndFreedWithItsHolder) {
    {
        // Both locks belong to one process, so the lock must also exclude a second holder within
        // the same process. Leaving the block releases it, which lets the next one succeed.
        DataDirectory::Lock first(dir);
        DataDirectory::Lock second(dir);
        EXPECT_TRUE(first.held());
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.busy());
    }
    DataDirectory::Lock again(dir);
    EXPECT_TRUE(again.held());
    // A folder that does not exist cannot be locked, but that must not be mistaken for another run
    // holding it.
    EXPECT_FALSE(DataDirectory::Lock(dir / "missing").busy());
}

TEST_F(NonRegularFile, SaveTemporariesOfARunStillGoingAreLeftAlone) {
    const fs::path store = dir / PrefsStore::kFileName;
    // A child that exits at once and is then reaped leaves an id that no longer belongs to a
    // process, which stands for a crashed run. _exit skips the exit handlers and stream flushing
    // the child inherited from the test.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    pid_t running = ::getppid();  // the test runner's parent outlives this test
    // Builds a leftover named store.tmp.<pid>.abc123; the id in the name tells the store whose
    // file it is.
    auto temporary = [&](pid_t pid) {
        fs::path p = store.string() + ".tmp." + std::to_string(pid) + ".abc123";
        std::ofstream(p) << "half a store";
        return p;
    };
    const fs::path theirs = temporary(running), deadRun = temporary(gone),
                   ours = temporary(::getpid());
    const fs::path old = store.string() + ".tmp.Xy12Zq";  // from before names had the process
    std::ofstream(old) << "x";
    // Opening the store does the clean-up. A file survives only if its id belongs to another live
    // process; one with this process's own id, a dead id or no id is removed.
    PrefsStore prefs(store);
    EXPECT_TRUE(fs::exists(theirs));
    EXPECT_FALSE(fs::exists(deadRun));
    EXPECT_FALSE(fs::exists(ours));
    EXPECT_FALSE(fs::exists(old));
}

}  // namespace
