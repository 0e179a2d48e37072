// Start-up failures name where to mend them: the settings.yaml line of a bad start
// scene or fixed step, a missing settings.yaml, an empty option value. A second run
// on the same data folder warns once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/DriverSession.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// A copy of the small test assets with `settings` as its settings.yaml ("" = none).
fs::path assetsWith(const fs::path& dir, const std::string& settings) {
    // Works on a copy, so the shared fixtures stay as they are while a case replaces the settings.
    fs::path assets = dir / "assets";
    fs::copy(TIPTOE_FIXTURES_DIR "/app", assets, fs::copy_options::recursive);
    fs::remove(assets / "settings.yaml");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the program starts.
    if (!settings.empty()) std::ofstream(assets / "settings.yaml") << settings;
    // A folder with a scene file's name: "startScene: Folder" finds a path that exists but cannot
    // be read as a scene.
    fs::create_directories(assets / "scenes" / "Folder.yaml");
    return assets;
}

TEST(StartUpErrors, EachNamesTheSettingOrOptionToMend) {
    struct Case {
        std::string settings, args, error;
    };
    const std::string tags = "tags: [Untagged, Player]\n";
    // The error is searched for as a part of the error output, so some entries stop before the
    // text that would depend on the temporary path.
    const std::vector<Case> cases{
        {tags + "startScene: Nowhere\n", "",
         "settings.yaml:2: startScene \"Nowhere\": no scene file "},
        {tags + "startScene: ../x\n", "",
         "settings.yaml:2: startScene \"../x\" is not a scene name"},
        {tags + "startScene: /etc/passwd\n", "",
         "settings.yaml:2: startScene \"/etc/passwd\" is not"},
        {tags + "startScene: Folder\n", "", "scenes/Folder.yaml is not a regular file"},
        {tags + "startScene: Small\n", "--scene Nowhere", "--scene \"Nowhere\": no scene file "},
        {"startScene: Small\nfixedStep: .nan\n", "",
         "settings.yaml:2: fixedStep must be a number of seconds from 0.001 to 0.1, found "
         "\".nan\""},
        {"startScene: Small\nfixedStep: 1e-9\n", "", "settings.yaml:2: fixedStep must be"},
        {"", "", "settings.yaml: missing (the assets folder needs its settings.yaml)"},
        {tags + "startScene: Small\n", "--trace ''", "--trace: an empty name"},
        // The world counts no frame as longer than a third of a second.
        {tags + "startScene: Small\n", "--dt 0.5", "--dt: Value 0.5 not in range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings + c.args);
        // A new folder for every case, so no settings or data carry over from the one before.
        TempDir dir("tiptoe-startup");
        fs::path assets = assetsWith(dir, c.settings);
        ProgramRun run = runProgram(
            std::string(TIPTOE_BINARY) + " --headless --frames 1 --assets " + assets.string(), dir,
            c.args);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    // --data "" does not fall back to the home folder.
    TempDir dir("tiptoe-startup");
    // The quotes make the shell pass a real empty argument; without them --data would have no
    // value at all, which is a different mistake.
    std::string cmd = std::string(TIPTOE_BINARY) + " --headless --frames 1 --data '' 2>" +
                      (dir / "err.txt").string();
    EXPECT_NE(std::system(cmd.c_str()), 0);
    std::ifstream err(dir / "err.txt");
    std::string text((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(text.find("--data: an empty name"), std::string::npos) << text;
}

TEST(StartUpErrors, ASecondRunOnTheSameDataFolderWarnsOnce) {
    TempDir dir("tiptoe-twice");
    const std::string assets = TIPTOE_FIXTURES_DIR "/app";
    DriverSession first(TIPTOE_BINARY,
                        {"--headless", "--assets", assets, "--data", (dir / "data").string()},
                        (dir / "first.txt").string());
    // Waiting for this answer makes sure the first run is up and using the data folder before the
    // second one starts.
    ASSERT_TRUE(first.send("step").contains("frame"));
    ProgramRun second = runProgram(
        std::string(TIPTOE_BINARY) + " --headless --frames 1 --assets " + assets, dir, "");
    // Sharing the folder brings a warning, not a failure: the second run still finishes normally.
    EXPECT_EQ(second.status, 0) << second.err;
    const std::string warning = "another run of the game is using the data folder";
    EXPECT_NE(second.err.find(warning), std::string::npos) << second.err;
    // The first and the last place of the text are the same, so it occurs exactly once; the check
    // above has ruled out that both are npos.
    EXPECT_EQ(second.err.find(warning), second.err.rfind(warning));
    EXPECT_EQ(first.quit(), 0);
    // Once the first run has quit, the same folder must give no warning, so a finished run may not
    // leave it marked as in use.
    ProgramRun alone = runProgram(
        std::string(TIPTOE_BINARY) + " --headless --frames 1 --assets " + assets, dir, "");
    EXPECT_EQ(alone.err.find(warning), std::string::npos) << alone.err;
}

}  // namespace
