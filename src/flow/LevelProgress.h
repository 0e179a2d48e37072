#pragma once
// Level numbers, scene names, the per-level targets and the saved level "关卡".
#include <optional>
#include <string>

struct LevelTargets {
    int coins = 0;
    int keys = 0;
    int captives = 0;
};

class LevelProgress {
  public:
    static constexpr const char* kSavedLevelKey = "关卡";
    static constexpr int kLevelCount = 10;

    // The scene name with every "Level" removed, read as a decimal integer (sign and
    // surrounding white space allowed); 1 when empty or not a number.
    static int LevelIndexOf(const std::string& sceneName);
    static std::string SceneNameOf(int level) { return "Level" + std::to_string(level); }
    // The first two levels teach the controls: they open with the tutorial panel and
    // need coins only. By level number (as the level controller counts them) ...
    static bool IsTutorialLevel(int level) { return level == 1 || level == 2; }
    // ... and by scene name, which must be one of those levels' names exactly.
    static bool IsTutorialScene(const std::string& sceneName) {
        const int level = LevelIndexOf(sceneName);
        return IsTutorialLevel(level) && sceneName == SceneNameOf(level);
    }
    // The level after `level`: the next number, or 1 after the last level.
    static int NextLevel(int level) { return level + 1 <= kLevelCount ? level + 1 : 1; }
    // The targets of a level scene; nothing for a scene outside the table.
    static std::optional<LevelTargets> TargetsFor(const std::string& sceneName);
    // The saved level to play next: 1 when absent; a value outside 1..10 (an edited or
    // older store) also gives 1, with one log line, instead of naming a missing scene.
    static int SavedLevel();
    // `level` when its scene is shipped, else 1 with one log line, so a saved or next
    // level that has no scene (yet) never leaves the player on a screen that waits
    // for a scene that cannot load.
    static int Playable(int level);
    static void SaveLevel(int level);
};
