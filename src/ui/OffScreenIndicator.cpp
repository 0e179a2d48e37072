#include "ui/OffScreenIndicator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "engine/core/Entity.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "ui/ArrowObjectPool.h"
#include "ui/BoxObjectPool.h"
#include "ui/IndicatorKeepOut.h"
#include "ui/OffScreenIndicatorCore.h"

namespace {
constexpr float kRadToDeg = 57.29578f;
// An arrow moves in along its ray to keep clear only while it stays at least this
// fraction of its way out from the centre; beyond, it tries places along the border.
constexpr float kFarthestIn = 0.45f;
constexpr float kClosestIn = 0.25f;  // when crowded, no nearer the centre than this
constexpr float kEdgeStep = 24;  // pixels between the places tried along the border
}

void OffScreenIndicator::Awake() {
    screenCentre = {float(engine::Screen::width) / 2, float(engine::Screen::height) / 2, 0};
    screenBounds = {screenCentre.x * screenBoundOffset, screenCentre.y * screenBoundOffset, 0};
    TargetStateChanged.Add(
        Handler<Target*, bool>::Of(this, &OffScreenIndicator::HandleTargetStateChanged));
    // Targets enabled before this manager existed raised their event to no one.
    for (Target* t : world().findObjectsOfType<Target>())
        if (!registered(t)) targets.emplace_back(t);
}

void OffScreenIndicator::OnDestroy() {
    TargetStateChanged.Remove(
        Handler<Target*, bool>::Of(this, &OffScreenIndicator::HandleTargetStateChanged));
}

bool OffScreenIndicator::registered(const Target* target) const {
    return std::any_of(targets.begin(), targets.end(),
                       [target](const engine::Ref<Target>& t) { return t.get() == target; });
}

void OffScreenIndicator::HandleTargetStateChanged(Target* target, bool active) {
    if (!target) return;
    if (active) {
        if (!registered(target)) targets.emplace_back(target);
        return;
    }
    IndicatorObjectPool::GiveBack(target->indicator.get());
    target->indicator = nullptr;
    std::erase_if(targets,
                  [target](const engine::Ref<Target>& t) { return !t || t.get() == target; });
}

Indicator* OffScreenIndicator::GetIndicator(engine::Ref<Indicator>& indicator, IndicatorType type) {
    if (indicator) {
        if (indicator->Type() == type) return indicator.get();
        IndicatorObjectPool::GiveBack(indicator.get());
        indicator = nullptr;
    }
    IndicatorObjectPool* pool = nullptr;
    if (type == IndicatorType::ARROW)
        pool = ArrowObjectPool::current.get();
    else
        pool = BoxObjectPool::current.get();
    Indicator* got = pool ? pool->GetPooledObject() : nullptr;
    indicator = got;
    if (got) got->Activate(true);
    return got;
}

void OffScreenIndicator::LateUpdate() {
    if (!mainCamera) {
        mainCamera = engine::Camera::main();
        return;
    }
    keepOut_ = IndicatorKeepOut::screenRects(world());
    elements_ = keepOut_.size();
    for (engine::Ref<Target> t : std::vector<engine::Ref<Target>>(targets))
        if (t) draw(*t);
}

void OffScreenIndicator::draw(Target& target) {
    engine::Vec3 screenPosition =
        OffScreenIndicatorCore::GetScreenPosition(*mainCamera, target.transform().position());
    const bool visible = OffScreenIndicatorCore::IsTargetVisible(screenPosition);
    const float distance = target.GetDistanceFromCamera(mainCamera->transform().position());
    Indicator* marker = nullptr;
    if (target.NeedBoxIndicator() && visible) {
        screenPosition.z = 0;
        marker = GetIndicator(target.indicator, IndicatorType::BOX);
    } else if (target.NeedArrowIndicator() && !visible) {
        float angle = std::numeric_limits<float>::lowest();
        OffScreenIndicatorCore::GetArrowIndicatorPositionAndAngle(screenPosition, angle,
                                                                  screenCentre, screenBounds);
        marker = GetIndicator(target.indicator, IndicatorType::ARROW);
        if (marker) marker->transform().setRotation(engine::Quat::euler({0, 0, angle * kRadToDeg}));
    }
    if (!marker) return;
    marker->SetImageColor(visible ? target.BoxTargetColor() : target.ArrowTargetColor());
    marker->SetDistanceText(target.NeedDistanceText() ? distance
                                                      : std::numeric_limits<float>::lowest());
    marker->transform().setPosition(screenPosition);
    marker->SetTextRotation(engine::Quat::identity());
    marker->SetImgType(target.ImgType());
    const bool shown = distance <= disMaxVal;
    if (!visible) keepClear(*marker, shown);
    marker->Activate(shown);
}

namespace {

engine::Rect united(const engine::Rect& a, const engine::Rect& b) {
    return engine::Rect::fromMinMax({std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin())},
                                    {std::max(a.xMax(), b.xMax()), std::max(a.yMax(), b.yMax())});
}

bool centred(engine::ui::TextAnchor a) {
    using engine::ui::TextAnchor;
    return a == TextAnchor::UpperCenter || a == TextAnchor::MiddleCenter ||
           a == TextAnchor::LowerCenter;
}

// The screen rectangle the distance's letters take (its element's, narrowed to
// the letters when they are centred in it); none for an empty text.
bool textExtent(engine::ui::Text& text, engine::Rect& extent) {
    auto* rect = engine::ui::RectTransform::of(text.entity());
    if (!rect || text.text.empty()) return false;
    extent = rect->screenRect();
    const float letters = text.preferredWidth() * rect->pixelsPerUnit();
    if (centred(text.alignment) && letters > 0 && letters < extent.width) {
        extent.x += (extent.width - letters) / 2;
        extent.width = letters;
    }
    return true;
}

}  // namespace

std::vector<engine::Vec3> OffScreenIndicator::placesToTry(engine::Vec3 edge) const {
    std::vector<engine::Vec3> out{edge};
    // Along the arrows' rectangle either way, nearest first, up to an eighth of
    // its border.
    const float walk = (screenBounds.x + screenBounds.y) / 2;
    for (float by = kEdgeStep; by <= walk; by += kEdgeStep)
        for (float side : {1.0f, -1.0f})
            out.push_back(OffScreenIndicatorCore::AlongEdge(edge, side * by, screenCentre,
                                                            screenBounds));
    return out;
}

// The arrow's extent round its pivot, its distance's letters included.
engine::Rect OffScreenIndicator::footprintOf(Indicator& arrow) {
    auto* rect = engine::ui::RectTransform::of(arrow.entity());
    if (!rect) return {};
    engine::Rect extent = rect->screenRect();
    engine::Rect letters;
    if (arrow.distanceText && textExtent(*arrow.distanceText, letters))
        extent = united(extent, letters);
    const engine::Vec2 pivot = rect->screenPivot();
    return engine::Rect::fromMinMax(extent.min() - pivot, extent.max() - pivot);
}

void OffScreenIndicator::keepClear(Indicator& arrow, bool shown) {
    if (keepOut_.empty() && !shown) return;
    const engine::Rect footprint = footprintOf(arrow);
    const engine::Vec3 edge = arrow.transform().position();
    // Clear of the kept-out elements and of the arrows before it (so no distance
    // is hidden under an arrow): on its own ray, or, when that would take it far
    // in over the player in the middle, from the nearest place along the border
    // that does not.
    const std::span<const engine::Rect> all(keepOut_);
    const float out = (edge - screenCentre).magnitude();
    engine::Vec3 farthest = edge;
    float farthestOut = -1;
    for (engine::Vec3 from : placesToTry(edge)) {
        const engine::Vec3 p = OffScreenIndicatorCore::KeepClear(from, screenCentre, footprint, all);
        const float pOut = (p - screenCentre).magnitude();
        if (pOut >= kFarthestIn * out) return place(arrow, p, footprint, shown);
        if (pOut > farthestOut) farthest = p, farthestOut = pOut;
    }
    // Crowded: the clear place farthest out, unless even that is over the player;
    // then its own ray, clear of the elements if not of the other arrows.
    if (farthestOut >= kClosestIn * out) return place(arrow, farthest, footprint, shown);
    place(arrow,
          OffScreenIndicatorCore::KeepClear(edge, screenCentre, footprint, all.first(elements_)),
          footprint, shown);
}

void OffScreenIndicator::place(Indicator& arrow, engine::Vec3 at, const engine::Rect& footprint,
                               bool shown) {
    arrow.transform().setPosition(at);
    if (shown)
        keepOut_.push_back(
            {at.x + footprint.x, at.y + footprint.y, footprint.width, footprint.height});
}

TIPTOE_TYPE(OffScreenIndicator) {
    t.base<engine::Behaviour>()
        .field("screenBoundOffset", &OffScreenIndicator::screenBoundOffset).range(0, 1)
        .field("disMaxVal", &OffScreenIndicator::disMaxVal).range(0, 100000)
        .field("mainCamera", &OffScreenIndicator::mainCamera);
}
