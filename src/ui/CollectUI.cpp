/*
 * Draws the counter strip: heart icons and "collected/target" texts. Start takes its targets from
 * the level table, whereas the setters take theirs from GameDate; both end in write(), which skips
 * a text that is not assigned. No count is kept here, so each call must bring the full current
 * value, not a change.
 */
#include "ui/CollectUI.h"

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "flow/GameDate.h"
#include "flow/LevelProgress.h"

void CollectUI::Start() {
    // Scenes outside the level table keep the texts their data gives.
    auto targets = LevelProgress::TargetsFor(world().activeScene().name());
    if (!targets) return;
    write(coinText.get(), 0, targets->coins);
    // Levels without keys or captives (the first two) show only the coin counter.
    if (targets->keys > 0)
        write(keyText.get(), 0, targets->keys);
    else
        hidePanelOf(keyText.get());
    if (targets->captives > 0)
        write(homieText.get(), 0, targets->captives);
    else
        hidePanelOf(homieText.get());
}

void CollectUI::SetTheHp(int count) {
    engine::Entity* hearts[] = {heart1.get(), heart2.get(), heart3.get()};
    // A count of 2 shows the first two hearts and hides the third; 0 or less hides all three, and
    // more than 3 looks like 3.
    for (int i = 0; i < 3; ++i)
        if (hearts[i]) hearts[i]->setActive(count > i);
}

void CollectUI::SetTheCoin(int count) {
    GameDate* date = GameDate::Instance.get();
    // Without a GameDate the target reads 0, so 5 coins would show as "5/0".
    write(coinText.get(), count, date ? date->PlayerTaskCoin : 0);
}

void CollectUI::SetTheKey(int count) {
    GameDate* date = GameDate::Instance.get();
    write(keyText.get(), count, date ? date->PlayerTaskKey : 0);
}

void CollectUI::SetTheRecuseMan(int count) {
    GameDate* date = GameDate::Instance.get();
    write(homieText.get(), count, date ? date->RecuseTaskMan : 0);
}

void CollectUI::write(engine::ui::Text* text, int count, int target) {
    if (text) text->text = std::to_string(count) + "/" + std::to_string(target);
}

void CollectUI::hidePanelOf(engine::ui::Text* text) {
    if (!text) return;
    // Switches off only the direct parent, and with it whatever else sits under it; a text without
    // a parent stays as it is.
    if (engine::Transform* panel = text->transform().parent()) panel->entity().setActive(false);
}

TIPTOE_TYPE(CollectUI) {
    t.base<engine::Behaviour>()
        .field("heart1", &CollectUI::heart1)
        .field("heart2", &CollectUI::heart2)
        .field("heart3", &CollectUI::heart3)
        .field("coinText", &CollectUI::coinText)
        .field("keyText", &CollectUI::keyText)
        .field("homieText", &CollectUI::homieText);
}
