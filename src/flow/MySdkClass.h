#pragma once
// Start-up and progress reports to the analytics and social-network services.
#include <string>

namespace Utility {

class MySdkClass {
  public:
    static inline bool IsInit = false;

    // Initialises both services once per run; later calls do nothing.
    static void Init();
    static void LevelStartEvent(int level);
    static void LevelCompleteEvent(int level);
    static void LevelFailEvent(int level);
    // "Level" and the number padded to at least three digits: 1 → "Level001".
    static std::string LevelName(int level);
};

}  // namespace Utility
