/*
 * Starts the social-network and analytics services and forwards level start, completion and
 * failure to analytics as progression events. The social service finishes through a callback,
 * which activates the app. A service that is not set is skipped, so callers need no check of their
 * own.
 */
#include "flow/MySdkClass.h"

#include <cstdio>

#include "engine/services/IAnalytics.h"
#include "engine/services/Log.h"
#include "engine/services/Services.h"
#include "engine/services/ISocialNetwork.h"

namespace Utility {

namespace {

void onSocialInitialised() {
    engine::ISocialNetwork* social = engine::Services::social;
    if (!social) return;
    social->activateApp();
    engine::Log::info("social network initialised: " + social->appId());
    MySdkClass::IsInit = true;
}

void report(engine::ProgressionStatus status, int level) {
    if (engine::IAnalytics* analytics = engine::Services::analytics)
        analytics->progressionEvent(status, "World", MySdkClass::LevelName(level));
}

}  // namespace

void MySdkClass::Init() {
    if (IsInit) return;
    // Set before the services are called, so a repeated call returns even while the social service
    // is still starting.
    IsInit = true;
    if (engine::Services::social) engine::Services::social->init(onSocialInitialised);
    if (engine::Services::analytics) engine::Services::analytics->initialize();
}

std::string MySdkClass::LevelName(int level) {
    // At least three digits after the sign: -3 gives "Level-003".
    char text[32];
    // Widened before negating, because the lowest int has no positive counterpart in int.
    long long magnitude = level < 0 ? -static_cast<long long>(level) : level;
    std::snprintf(text, sizeof text, "Level%s%03lld", level < 0 ? "-" : "", magnitude);
    return text;
}

void MySdkClass::LevelStartEvent(int level) {
    report(engine::ProgressionStatus::Start, level);
}
void MySdkClass::LevelCompleteEvent(int level) {
    report(engine::ProgressionStatus::Complete, level);
}
void MySdkClass::LevelFailEvent(int level) {
    report(engine::ProgressionStatus::Fail, level);
}

}  // namespace Utility
