#pragma once
// The counters strip of a level: three heart icons for the player's health and the
// "collected/target" texts for coins, keys and rescued people. On its first frame
// it writes the level's starting texts (by scene name, from the level targets);
// the pick-ups, cages and the player call the setters whenever a count changes.
// The setters read the target from GameDate at the time of the call and show the
// raw count, also above the target.
//
// It belongs to the level scene (not to a panel kept across levels), so that every
// level's first frame writes that level's texts.
#include <string>

#include "engine/core/Ref.h"
#include "framework/SceneSingleton.h"

namespace engine {
class Entity;
namespace ui {
class Text;
}
}  // namespace engine

class CollectUI : public SceneSingleton<CollectUI> {
  public:
    void Start() override;

    // Shows heart1 for count > 0, heart2 for > 1, heart3 for > 2; hides the others.
    void SetTheHp(int count);
    void SetTheCoin(int count);
    void SetTheKey(int count);
    void SetTheRecuseMan(int count);

    engine::Ref<engine::Entity> heart1, heart2, heart3;
    engine::Ref<engine::ui::Text> coinText;
    engine::Ref<engine::ui::Text> keyText;    // its parent is the key counter's panel
    engine::Ref<engine::ui::Text> homieText;  // its parent is the rescue counter's panel

  private:
    static void write(engine::ui::Text* text, int count, int target);
    static void hidePanelOf(engine::ui::Text* text);
};
