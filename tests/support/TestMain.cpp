#include <gtest/gtest.h>

#include "engine/services/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::setEchoToStderr(false);  // tests read the log through LogCapture
    return RUN_ALL_TESTS();
}
