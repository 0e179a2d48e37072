/*
 * Keeps a static list of the enabled keep-out elements and turns it into screen rectangles on
 * request. The list spans all worlds, which is why screenRects filters by world.
 */
#include "ui/IndicatorKeepOut.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

void IndicatorKeepOut::OnEnable() {
    // Removing itself first keeps one entry per element even if it is enabled twice; dead
    // references go too.
    std::erase_if(shown_,
                  [this](const engine::Ref<IndicatorKeepOut>& k) { return !k || k == this; });
    shown_.emplace_back(this);
}

void IndicatorKeepOut::OnDisable() {
    std::erase_if(shown_,
                  [this](const engine::Ref<IndicatorKeepOut>& k) { return !k || k == this; });
}

std::vector<engine::Rect> IndicatorKeepOut::screenRects(const engine::World& world) {
    std::vector<engine::Rect> out;
    for (const engine::Ref<IndicatorKeepOut>& k : shown_) {
        if (!k || &k->world() != &world) continue;
        auto* rect = engine::ui::RectTransform::of(k->entity());
        if (!rect) continue;
        const engine::Rect r = rect->screenRect();
        const float m = k->margin * rect->pixelsPerUnit();
        // With margin 12 at 2 pixels per unit m is 24, so a width of 100 becomes 148 around the
        // same centre.
        out.push_back({r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m});
    }
    return out;
}

TIPTOE_TYPE(IndicatorKeepOut) {
    t.base<engine::Behaviour>().field("margin", &IndicatorKeepOut::margin).range(0, 1000);
}
