#pragma once
// Tests that need a window: with a display they run as they are; without one
// the test runs itself again under `xvfb-run -a` (a virtual X server with
// software GL) and passes or fails with that run. Neither: the test is skipped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

inline bool haveXvfbRun() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Runs the current test case again under xvfb-run; returns its exit status and
// fills `output` with what it printed.
inline int rerunUnderXvfb(std::string& output) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    std::string cmd = std::string("xvfb-run -a -s '-screen 0 1280x1024x24' '") + self +
                      "' --gtest_filter='" + info->test_suite_name() + "." + info->name() +
                      "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    while (size_t got = fread(buf, 1, sizeof buf, p)) output.append(buf, got);
    int rc = pclose(p);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace testsupport

// First statement of a test that needs a window.
#define TIPTOE_NEEDS_DISPLAY()                                                          \
    do {                                                                                \
        if (!std::getenv("DISPLAY")) {                                                  \
            if (!testsupport::haveXvfbRun()) GTEST_SKIP() << "no display, no xvfb-run"; \
            std::string rerunOutput;                                                    \
            int rerunStatus = testsupport::rerunUnderXvfb(rerunOutput);                 \
            ASSERT_EQ(rerunStatus, 0) << rerunOutput;                                   \
            if (rerunOutput.find("[  SKIPPED ]") != std::string::npos)                  \
                GTEST_SKIP() << rerunOutput;                                            \
            return;                                                                     \
        }                                                                               \
    } while (0)
