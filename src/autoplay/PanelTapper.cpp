/*
 * Presses a button by its entity name, using the thumb and real frames of the host. Buttons are
 * tried in the order the world returns them, so the order of the given names sets no priority. One
 * tap is made per call at most, and an empty result means that no frame was run.
 */
#include "autoplay/PanelTapper.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

std::string PanelTapper::tapAny(std::initializer_list<const char*> names) {
    for (engine::ui::Button* button : host_.world.findObjectsOfType<engine::ui::Button>()) {
        engine::Entity& e = button->entity();
        bool wanted = false;
        for (const char* n : names) wanted = wanted || e.name() == n;
        if (!wanted || !button->isInteractable()) continue;
        engine::ui::RectTransform* rt = engine::ui::RectTransform::of(e);
        engine::ui::Canvas* canvas = rt ? rt->canvas() : nullptr;
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        const engine::Rect r = rt->screenRect();
        if (r.width <= 0 || r.height <= 0) continue;
        const engine::Vec2 middle{r.x + r.width / 2, r.y + r.height / 2};
        // The name is copied before the tap because the frames that follow run the game, which may
        // remove the button and its entity.
        const std::string name = e.name();
        // Any hold on the joystick ends first, so the tap starts from a lifted thumb. The frame
        // between down and up lets the program see the press before the release.
        thumb_.release();
        thumb_.tapDown(middle);
        host_.frame();
        thumb_.tapUp(middle);
        host_.frame();
        return name;
    }
    return "";
}
