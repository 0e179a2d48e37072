/*
 * Checks the two helpers that keep a repeated fault from flooding the log: LogOnce holds one
 * latch, LogOncePerKey one per key, and reset() reopens them. Message text can be passed as a
 * callable, and the counters prove that it is not called for a suppressed line.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/services/Log.h"

using namespace engine;

TEST(LogOnce, WritesTheFirstLineUntilResetAndBuildsNoLineForARepeat) {
    LogCapture log;
    LogOnce once;
    int built = 0;
    auto line = [&built] {
        ++built;
        return std::string("agent is off the mesh");
    };
    EXPECT_TRUE(once.warn(line));
    EXPECT_FALSE(once.warn(line));
    // warn and error share one latch, so a different text at another level is suppressed too.
    EXPECT_FALSE(once.error("another line of the same fault"));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(log.lines.size(), 1u);

    once.reset();  // the fault went away and came back
    EXPECT_TRUE(once.error(std::string("agent is off the mesh again")));
    EXPECT_EQ(log.count("off the mesh"), 2);
}

TEST(LogOncePerKey, WritesOneLinePerKeyUntilReset) {
    LogCapture log;
    LogOncePerKey once;
    int built = 0;
    auto line = [&built](const char* text) {
        return [&built, text] {
            ++built;
            return std::string(text);
        };
    };
    EXPECT_TRUE(once.warn("parameter:Speed", line("no Speed")));
    EXPECT_TRUE(once.warn("parameter:Jump", line("no Jump")));
    EXPECT_FALSE(once.warn("parameter:Speed", line("no Speed")));
    EXPECT_FALSE(once.first("parameter:Jump"));
    // first() marks the key without writing anything. That is why the error for state:Idle is
    // refused below and the log holds only two lines.
    EXPECT_TRUE(once.first("state:Idle"));
    EXPECT_TRUE(once.reported("state:Idle"));
    EXPECT_FALSE(once.error("state:Idle", "no Idle"));
    EXPECT_EQ(built, 2);
    EXPECT_EQ(log.lines.size(), 2u);

    once.reset();
    EXPECT_FALSE(once.reported("parameter:Speed"));
    EXPECT_TRUE(once.error("parameter:Speed", "no Speed"));
    EXPECT_EQ(log.count("no Speed"), 2);
}
