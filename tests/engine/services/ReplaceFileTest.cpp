// Writing a whole file through a temporary beside it: the target is replaced
// completely or left as it was, and what is not a regular file is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/services/ReplaceFile.h"

namespace fs = std::filesystem;
using engine::replaceFile;

namespace {

// A file that cannot be opened reads as an empty string, the same as a file with nothing in it.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Bare names from this one directory, not from those below it. The set makes the unspecified order
// of directory iteration harmless, and a temporary left behind shows up as one name too many.
std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

class ReplaceFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The running test's name is part of the path, so tests of this fixture run at the same
        // time in separate processes do not share a directory.
        dir = fs::temp_directory_path() /
              ("tiptoe-replace-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that stopped before TearDown may have left files here, and namesIn would count
        // them.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Longer than what replaces it, so that overwriting in place without truncating would
        // leave a visible tail.
        std::ofstream(dir / "old.png", std::ios::binary) << "the old picture, longer than the new";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

TEST_F(ReplaceFileTest, ReplacesTheWholeFileAndALinkKeepsPointingAtIt) {
    std::string error;
    ASSERT_TRUE(replaceFile(dir / "old.png", "new", error)) << error;
    EXPECT_EQ(readFile(dir / "old.png"), "new");
    // The target need not exist beforehand.
    ASSERT_TRUE(replaceFile(dir / "fresh.png", std::string(100000, 'x'), error)) << error;
    EXPECT_EQ(fs::file_size(dir / "fresh.png"), 100000u);

    // The link is relative and resolves beside itself. A rename onto the link's own name would
    // turn it into a regular file and leave old.png unchanged, which the next checks would catch.
    fs::create_symlink("old.png", dir / "link.png");
    ASSERT_TRUE(replaceFile(dir / "link.png", "through the link", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(readFile(dir / "old.png"), "through the link");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"old.png", "fresh.png", "link.png"}));
}

TEST_F(ReplaceFileTest, RefusesWhatIsNoRegularFileAndLeavesNothingBehind) {
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink("fifo", dir / "to-fifo");
    struct Case {
        fs::path target;
        std::string error;
    };
    // A link is judged by what it leads to, so to-fifo fails like the fifo. The trailing slash
    // leaves an empty file name, and that is reported ahead of the folder being a directory. Where
    // the parent is at fault, the message names the parent and the system's reason.
    const Case cases[] = {
        {dir / "folder", "is a directory"},
        {dir / "fifo", "is not a regular file"},  // and does not wait for a reader
        {dir / "to-fifo", "is not a regular file"},
        {"/dev/full", "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {dir / "folder/", "names no file"},
        {dir / "missing/x.png",
         "cannot create a file in " + (dir / "missing").string() + " (No such file or directory)"},
        {dir / "old.png/x.png",
         "cannot create a file in " + (dir / "old.png").string() + " (Not a directory)"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message from the case before cannot pass for this one.
        std::string error;
        EXPECT_FALSE(replaceFile(c.target, "bytes", error)) << c.target;
        EXPECT_EQ(error, c.error) << c.target;
    }
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"old.png", "folder", "fifo", "to-fifo"}));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    EXPECT_EQ(readFile(dir / "old.png"), "the old picture, longer than the new");
}

TEST_F(ReplaceFileTest, AWriteThatFailsPartWayKeepsTheOldFileAndRemovesTheTemporary) {
    // A file size limit fails the write part-way, as a full disk does.
    struct rlimit saved {};
    // The limit holds for the whole process, so the old value is kept to be put back.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with EFBIG, the "File too large" expected below.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit drops. The hard limit stays, so an unprivileged process may raise the
    // soft one again.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The result is checked only after the limit is lifted, since a failure message may itself go
    // to a file.
    bool ok = replaceFile(dir / "old.png", std::string(65536, 'p'), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "writing failed (File too large)");
    EXPECT_EQ(readFile(dir / "old.png"), "the old picture, longer than the new");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"old.png"}));
}

TEST_F(ReplaceFileTest, RefusesTheProgramsOwnStandardOutput) {
    // Standard output sent to a regular file: /dev/stdout then names that file.
    std::fflush(stdout);
    // Keeps the real standard output open under another descriptor, to be put back after the
    // calls.
    int saved = ::dup(STDOUT_FILENO);
    int out = ::open((dir / "answers.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    ::dup2(out, STDOUT_FILENO);
    ::close(out);
    // Nothing is expected until standard output is restored: a failure printed earlier would land
    // in answers.txt.
    std::string viaDevice, viaName;
    bool okDevice = replaceFile("/dev/stdout", "png", viaDevice);
    // The same file under its ordinary name, so the refusal cannot rest on the /dev/stdout path
    // alone.
    bool okName = replaceFile(dir / "answers.txt", "png", viaName);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);

    EXPECT_FALSE(okDevice);
    EXPECT_EQ(viaDevice, "is this program's own output");
    EXPECT_FALSE(okName);
    EXPECT_EQ(viaName, "is this program's own output");
    EXPECT_EQ(readFile(dir / "answers.txt"), "");
}
