// The tiptoe program run headless: driver answers, bad commands, bad data, exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/ProgramRun.h"

namespace {

using RunResult = ProgramRun;

// The temporary folder lasts only as long as this call, so a test works from the returned status,
// answers and error text. A test that needs a file afterwards makes a folder of its own and passes
// the path in args.
RunResult runTiptoe(const std::string& args, const std::string& script = {}) {
    TempDir dir("tiptoe-app");
    return runProgram(std::string(TIPTOE_BINARY) + " --headless --assets " TIPTOE_FIXTURES_DIR "/app",
                      dir, args, script);
}

}  // namespace

TEST(HeadlessRun, AnswersEveryCommandAsOneJsonLineAndBadCommandsDoNotStopTheRun) {
    RunResult run =
        runTiptoe("",
                  "scene\nstep 3\nfind Player/Body\nfrobnicate\nfind Nobody\nstep x\n"
                  "key down nokey\nuntil active Sleeper 5\ntagged Player\nprefs\n\n# done\n"
                  "quit\nstep\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Twelve lines come before quit, and quit answers too, which makes 13; the step after it gets
    // no answer. An answer's index is therefore its line's place in the script, counted from 0.
    ASSERT_EQ(run.answers.size(), 13u);  // nothing after quit
    EXPECT_EQ(run.answers[0]["active"], "Small");
    EXPECT_EQ(run.answers[1]["frame"], 3);
    EXPECT_EQ(run.answers[2]["path"], "Player/Body");
    EXPECT_EQ(run.answers[2]["pos"], nlohmann::json::array({1.0, 0.0, 2.0}));
    EXPECT_TRUE(run.answers[3].contains("error"));
    // A name that matches nothing is a valid question with the answer null, unlike the unknown
    // command before it, which answers an error.
    EXPECT_TRUE(run.answers[4].is_null());
    EXPECT_TRUE(run.answers[5].contains("error"));
    EXPECT_TRUE(run.answers[6].contains("error"));
    EXPECT_EQ(run.answers[7]["found"], false);
    // Three frames from "step 3" plus the five that "until" waits in vain; the refused "step x" in
    // between adds none.
    EXPECT_EQ(run.answers[7]["frame"], 8);
    EXPECT_EQ(run.answers[8].size(), 1u);
    EXPECT_TRUE(run.answers[9].is_object());
    EXPECT_EQ(run.answers[10], (nlohmann::json{{"skipped", true}}));  // the empty line
    EXPECT_EQ(run.answers[11], (nlohmann::json{{"skipped", true}}));  // the comment
}

TEST(HeadlessRun, BrokenSceneDataExitsNonZeroWithFileAndLine) {
    RunResult run = runTiptoe("--scene Broken --frames 5");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("scenes/Broken.yaml:4: unknown component \"NoSuchComponent\""),
              std::string::npos)
        << run.err;
}

TEST(HeadlessRun, UnknownSceneAndBadOptionsExitNonZero) {
    EXPECT_EQ(runTiptoe("--scene Nowhere --frames 1").status, 1);
    // For bad options the test asks just for a non-zero status, while a scene that cannot be
    // loaded must give exactly 1.
    EXPECT_NE(runTiptoe("--window 12by5 --frames 1").status, 0);
    EXPECT_NE(runTiptoe("--no-such-option").status, 0);
}

TEST(HeadlessRun, TraceRecordsSceneLoadsAndLogLines) {
    // The trace is read after runTiptoe has returned, so it is written to a folder that belongs to
    // the test.
    TempDir dir("tiptoe-app");
    auto trace = (dir / "trace.jsonl").string();
    RunResult run = runTiptoe("--trace " + trace, "step 2\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream in(trace);
    bool sawScene = false;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        ASSERT_TRUE(j.contains("frame") && j.contains("time") && j.contains("kind"));
        if (j["kind"] == "scene" && j["name"] == "Small") sawScene = true;
    }
    // Without this check an empty trace would pass, because the loop above would have nothing to
    // look at.
    EXPECT_TRUE(sawScene);
}

TEST(HeadlessRun, SoundsPlaySilentlyAndEachStartIsTraced) {
    TempDir dir("tiptoe-app");
    auto trace = (dir / "trace.jsonl").string();
    RunResult run = runTiptoe("--scene Sound --trace " + trace,
                              "step 60\ncall Speaker AudioSource Play\nstep\nquit\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream in(trace);
    std::vector<nlohmann::json> sounds;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["kind"] == "sound") sounds.push_back(j);
        if (j["kind"] == "log") {
            // A log line of another level, such as a warning about sound, fails the test and shows
            // its text.
            EXPECT_EQ(j["level"], "info") << j["text"];
        }
    }
    ASSERT_EQ(sounds.size(), 2u);  // on awaking, and when called
    EXPECT_EQ(sounds[0]["name"], "Music/Sound/collect");
    EXPECT_EQ(sounds[0]["frame"], 0);
    EXPECT_EQ(sounds[1]["name"], "Music/Sound/collect");
    // The call comes between the sixtieth step and the next one, so it is traced under frame 60,
    // not 61.
    EXPECT_EQ(sounds[1]["frame"], 60);  // called after frame 60
}
