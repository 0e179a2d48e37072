/*
 * Checks that LocalAnalytics appends each progression event to a file as one JSON line and hands
 * the same object to a listener. Tests drive it through initialize() and progressionEvent(), then
 * read the file back while the service is still alive, so an event has to be on disk when the call
 * returns. LogCapture counts the warnings, which must appear once per problem and not once per
 * event.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/services/LocalAnalytics.h"
#include "engine/services/Log.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using engine::LocalAnalytics;
using engine::LogCapture;
using engine::ProgressionStatus;
using nlohmann::json;

namespace {

std::vector<std::string> readLines(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> lines;
    // getline also yields a last line that has no newline, so a half-written record still counts
    // as a line here.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LocalAnalyticsTest : public ::testing::Test {
  protected:
    TempDir dir{"tiptoe-analytics"};
    // Initialised from dir, so it has to stay declared after it.
    fs::path file = dir / LocalAnalytics::kFileName;
};

TEST_F(LocalAnalyticsTest, EachEventIsOneJsonLineAndReachesTheListener) {
    LocalAnalytics analytics(file);
    // 2024-03-01T12:34:56.789Z
    auto t = std::chrono::system_clock::time_point(std::chrono::milliseconds(1709296496789));
    // The clock captures t by reference, so changing t later moves the time of the following
    // events.
    analytics.setClock([&] { return t; });
    std::vector<json> heard;
    analytics.setListener([&](const json& e) { heard.push_back(e); });

    LogCapture cap;
    analytics.initialize();
    analytics.progressionEvent(ProgressionStatus::Start, "World", "Level001");
    // 56.789 s plus 1.005 s is 57.794 s, which checks that the milliseconds carry into the
    // seconds. The two events that follow share this time.
    t += std::chrono::milliseconds(1005);
    analytics.progressionEvent(ProgressionStatus::Complete, "World", "Level001");
    analytics.progressionEvent(ProgressionStatus::Fail, "World", "Level010");
    EXPECT_EQ(cap.count("warning"), 0);

    const json expected[] = {
        {{"event", "progression"},
         {"status", "Start"},
         {"name1", "World"},
         {"name2", "Level001"},
         {"time", "2024-03-01T12:34:56.789Z"}},
        {{"event", "progression"},
         {"status", "Complete"},
         {"name1", "World"},
         {"name2", "Level001"},
         {"time", "2024-03-01T12:34:57.794Z"}},
        {{"event", "progression"},
         {"status", "Fail"},
         {"name1", "World"},
         {"name2", "Level010"},
         {"time", "2024-03-01T12:34:57.794Z"}},
    };
    auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(heard.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Parsed before comparing, so the order of the keys in the written line does not matter.
        EXPECT_EQ(json::parse(lines[i]), expected[i]) << lines[i];
        EXPECT_EQ(heard[i], expected[i]);
    }

    // A second run appends rather than starting the file over.
    LocalAnalytics next(file);
    // The first service is still open on the same file here. Its three lines must survive, which
    // puts the new event at index 3.
    next.initialize();
    next.progressionEvent(ProgressionStatus::Start, "World", "Level002");
    lines = readLines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(json::parse(lines[3])["name2"], "Level002");
}

TEST_F(LocalAnalyticsTest, EventsBeforeInitializeAreRecordedWithOneWarning) {
    LocalAnalytics analytics(file);
    LogCapture cap;
    analytics.progressionEvent(ProgressionStatus::Start, "World", "Level001");
    analytics.progressionEvent(ProgressionStatus::Fail, "World", "Level001");
    // Two early events give one warning, and initialize() must not make it appear again.
    EXPECT_EQ(cap.count("before Initialize"), 1);
    analytics.initialize();
    analytics.progressionEvent(ProgressionStatus::Start, "World", "Level001");
    EXPECT_EQ(cap.count("before Initialize"), 1);
    // Two events from before initialize() and one from after it: the early ones are stored, not
    // dropped.
    EXPECT_EQ(readLines(file).size(), 3u);
}

TEST_F(LocalAnalyticsTest, PartialLineFromAnEarlierCrashDoesNotSpoilTheNextEvent) {
    {
        // The inner block closes the stream, so the broken text is in the file before the service
        // opens it.
        std::ofstream out(file, std::ios::binary);
        out << R"({"event":"progression","status":"Start"})"
            << "\n"
            << R"({"event":"prog)";
    }
    LocalAnalytics analytics(file);
    analytics.initialize();
    analytics.progressionEvent(ProgressionStatus::Complete, "World", "Level003");
    auto lines = readLines(file);
    // The whole line, the torn one and the new event. Without a newline added after the torn text,
    // the new event would be glued to it and there would be two lines. Only the last is parsed, as
    // the torn one is not valid JSON.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(json::parse(lines[2])["status"], "Complete");
}

TEST_F(LocalAnalyticsTest, UnwritableFileIsReportedOnceAndTheListenerStillHears) {
    // The folder "missing" is never created, so the file cannot be opened.
    LocalAnalytics analytics(dir / "missing" / LocalAnalytics::kFileName);
    int heard = 0;
    analytics.setListener([&](const json&) { ++heard; });
    LogCapture cap;
    analytics.initialize();
    analytics.progressionEvent(ProgressionStatus::Start, "World", "Level001");
    analytics.progressionEvent(ProgressionStatus::Fail, "World", "Level001");
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(cap.count("analytics: cannot open " + (dir / "missing").string()), 1);
}

}  // namespace
