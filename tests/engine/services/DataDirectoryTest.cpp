/*
 * Checks how DataDirectory picks, creates and reports the folder for saved data, using real
 * environment variables and a real temporary tree. The fixture copies XDG_DATA_HOME and HOME
 * before each test and puts them back afterwards, because the environment belongs to the whole
 * process. In between, a test sets the variables or the working directory, builds a DataDirectory
 * and reads back ok(), path() or error().
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/services/DataDirectory.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::DataDirectory;

namespace {

class DataDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            // The value is copied into a string because a later setenv may invalidate the pointer
            // from getenv. nullopt marks a variable that was unset, which TearDown must not turn
            // into an empty one.
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    static void setEnv(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    TempDir root{"tiptoe-datadir"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(DataDirectoryTest, ChoosesExplicitThenXdgThenHomeAndCreatesIt) {
    const std::string xdg = (root / "xdg").string();
    const std::string home = (root / "home").string();
    struct Case {
        const char* what;
        std::string explicitDir;
        std::optional<std::string> xdg, home;
        fs::path expected;
    };
    // Both variables stay set where a rule has to beat the next one. An empty or relative
    // XDG_DATA_HOME counts as absent, so "rel/xdg" gives home/.local/share/tiptoe-rescue.
    const Case cases[] = {
        {"explicit wins", (root / "given/deep").string(), xdg, home, root / "given/deep"},
        {"XDG_DATA_HOME", "", xdg, home, root / "xdg/tiptoe-rescue"},
        {"HOME without XDG", "", std::nullopt, home, root / "home/.local/share/tiptoe-rescue"},
        {"empty XDG ignored", "", "", home, root / "home/.local/share/tiptoe-rescue"},
        {"relative XDG ignored", "", "rel/xdg", home, root / "home/.local/share/tiptoe-rescue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setEnv("XDG_DATA_HOME", c.xdg);
        setEnv("HOME", c.home);
        DataDirectory data(c.explicitDir);
        ASSERT_TRUE(data.ok()) << data.error();
        EXPECT_EQ(data.path(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_EQ(data.file("prefs.txt"), c.expected / "prefs.txt");
    }
}

TEST_F(DataDirectoryTest, RelativeExplicitDirectoryBecomesAbsolute) {
    fs::path before = fs::current_path();
    fs::current_path(root);
    DataDirectory data("rel/../data");
    // Restored before the assertions, since a failed ASSERT leaves the test at once and later
    // tests would run in the wrong folder.
    fs::current_path(before);
    ASSERT_TRUE(data.ok()) << data.error();
    EXPECT_EQ(data.path(), fs::canonical(root) / "data");
}

TEST_F(DataDirectoryTest, FailuresExplainThemselves) {
    std::ofstream(root / "file") << "x";
    {
        DataDirectory data((root / "file").string());
        EXPECT_FALSE(data.ok());
        EXPECT_TRUE(data.path().empty());
        EXPECT_NE(data.error().find((root / "file").string() + " exists but is not a directory"),
                  std::string::npos)
            << data.error();
    }
    {
        // The parent is a regular file, so creation fails whatever privileges the test has.
        DataDirectory data((root / "file/sub").string());
        EXPECT_FALSE(data.ok());
        EXPECT_NE(data.error().find("cannot create data directory " + (root / "file/sub").string()),
                  std::string::npos)
            << data.error();
    }
    {
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("HOME");
        // With no explicit folder and neither variable there is nothing to derive a path from, so
        // the message must name the option that helps.
        DataDirectory data;
        EXPECT_FALSE(data.ok());
        EXPECT_NE(data.error().find("--data DIR"), std::string::npos) << data.error();
    }
}

}  // namespace
