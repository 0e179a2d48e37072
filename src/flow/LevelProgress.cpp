/*
 * Turns scene names into level numbers and targets, and keeps the level to resume in the
 * preference store. Parsing strips "Level" and reads the rest strictly as an integer, while the
 * targets need an exact scene name. A saved number is checked when it is read, first against the
 * level range and then for an existing scene, and level 1 is the fallback throughout.
 */
#include "flow/LevelProgress.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/services/Log.h"
#include "engine/services/PrefsStore.h"
#include "engine/data/SceneLoader.h"
#include "engine/services/Services.h"

namespace {

std::string withoutWord(std::string text, const std::string& word) {
    // The search resumes at the cut, so a word formed by joining the two sides stays:
    // "LeLevelvel5" becomes "Level5". `word` must not be empty, or the loop would never end.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at))
        text.erase(at, word.size());
    return text;
}

// A whole decimal integer with optional sign and surrounding white space.
std::optional<int> parseInteger(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string core = text.substr(begin, end - begin);
    // Index of the first digit, 1 after a sign; a lone "+" or an empty text then has no digits and
    // is refused.
    size_t digits = core.empty() || (core[0] != '+' && core[0] != '-') ? 0 : 1;
    if (digits >= core.size()) return std::nullopt;
    for (size_t i = digits; i < core.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(core[i]))) return std::nullopt;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long value = std::strtol(core.c_str(), nullptr, 10);
    // Where long is wider than int, the limits catch what ERANGE does not.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

int LevelProgress::LevelIndexOf(const std::string& sceneName) {
    return parseInteger(withoutWord(sceneName, "Level")).value_or(1);
}

std::optional<LevelTargets> LevelProgress::TargetsFor(const std::string& sceneName) {
    static const struct {
        const char* scene;
        LevelTargets targets;
    } table[] = {
        {"Level1", {5, 0, 0}},   {"Level2", {10, 0, 0}}, {"Level3", {10, 1, 1}},
        {"Level4", {15, 1, 1}},  {"Level5", {15, 2, 2}}, {"Level6", {20, 2, 2}},
        {"Level7", {20, 2, 2}},  {"Level8", {20, 2, 2}}, {"Level9", {25, 2, 2}},
        {"Level10", {25, 2, 2}},
    };
    // "Level01" counts as level 1 in LevelIndexOf but matches no row here.
    for (auto& row : table)
        if (sceneName == row.scene) return row.targets;
    return std::nullopt;
}

int LevelProgress::SavedLevel() {
    engine::PrefsStore* prefs = engine::Services::prefs;
    if (!prefs || !prefs->hasKey(kSavedLevelKey)) return 1;
    int level = prefs->getInt(kSavedLevelKey, 1);
    if (level >= 1 && level <= kLevelCount) return Playable(level);
    engine::Log::warn("saved level " + std::to_string(level) + " is outside 1.." +
                      std::to_string(kLevelCount) + "; starting at level 1");
    return 1;
}

int LevelProgress::Playable(int level) {
    if (engine::SceneLoader::exists(SceneNameOf(level))) return level;
    engine::Log::warn("level " + std::to_string(level) + " has no scene \"" + SceneNameOf(level) +
                      "\"; playing level 1");
    return 1;
}

void LevelProgress::SaveLevel(int level) {
    if (engine::PrefsStore* prefs = engine::Services::prefs) {
        prefs->setInt(kSavedLevelKey, level);
        prefs->save();
    }
}
