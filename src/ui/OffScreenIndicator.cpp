#include "ui/OffScreenIndicator.h"

#include <algorithm>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/reflection/TypeRegistry.h"
#include "ui/ArrowObjectPool.h"
#include "ui/BoxObjectPool.h"
#include "ui/OffScreenIndicatorCore.h"

namespace {
constexpr float kRadToDeg = 57.29578f;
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
    marker->Activate(distance <= disMaxVal);
}

TIPTOE_TYPE(OffScreenIndicator) {
    t.base<engine::Behaviour>()
        .field("screenBoundOffset", &OffScreenIndicator::screenBoundOffset).range(0, 1)
        .field("disMaxVal", &OffScreenIndicator::disMaxVal).range(0, 100000)
        .field("mainCamera", &OffScreenIndicator::mainCamera);
}
