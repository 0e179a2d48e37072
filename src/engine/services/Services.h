#pragma once
// The run's platform services, set up by the program (or a test) and reached by
// game code through these slots. A slot may be empty in small tests; callers check.
namespace engine {

class PrefsStore;
class IAnalytics;
class ISocialNetwork;
class IHaptics;

struct Services {
    static inline PrefsStore* prefs = nullptr;
    static inline IAnalytics* analytics = nullptr;
    static inline ISocialNetwork* social = nullptr;
    static inline IHaptics* haptics = nullptr;
    static inline bool debugKeys = false;  // --debug-keys: developer shortcuts allowed
};

}  // namespace engine
