/*
 * Answers `rect PATH` by resolving the entity and reading the screen rectangle of its
 * RectTransform. The command exists only on drivers passed to addCanvasCommands.
 */
#include "engine/core/EntityPath.h"
#include "engine/core/World.h"
#include "engine/driver/AutomationDriver.h"
#include "engine/driver/DriverCommands.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// `rect PATH`: a canvas element's screen rectangle in pixels.
nlohmann::json rect(const std::vector<std::string>& args, World& world) {
    if (args.size() != 1) return {{"error", "usage: rect PATH"}};
    EntityPath::Found found = EntityPath::resolve(world, args[0]);
    if (!found.entity) return {{"error", found.error}};
    Entity& e = *found.entity;
    ui::RectTransform* rt = ui::RectTransform::of(e);
    if (!rt) return {{"error", "entity \"" + args[0] + "\" has no RectTransform"}};
    Rect r = rt->screenRect();
    ui::Canvas* canvas = rt->canvas();
    // An element outside a canvas still gets its rectangle, with visible false. The flag does not
    // tell whether the element is covered or off screen.
    bool visible = e.activeInHierarchy() && canvas && canvas->isActiveAndEnabled();
    return {{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}, {"visible", visible}};
}

}  // namespace

void addCanvasCommands(AutomationDriver& driver) {
    driver.addCommand("rect", rect);
}

}  // namespace engine
