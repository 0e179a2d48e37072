#pragma once
// The analytics service as the game sees it: initialise once, then report progression
// events. A real SDK can be put behind this interface; LocalAnalytics records locally.
#include <string>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

inline const char* progressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "Start";
}

class IAnalytics {
  public:
    virtual ~IAnalytics() = default;
    virtual void initialize() = 0;
    virtual void progressionEvent(ProgressionStatus status, const std::string& name1,
                                  const std::string& name2) = 0;
};

}  // namespace engine
