#pragma once
// The off-screen indicators of a scene (one, on a screen-space canvas): after
// every frame's updates each registered target within `disMaxVal` of the camera
// gets a box marker over it while on screen, or an arrow on the inner screen
// rectangle pointing at it while off screen, with its distance and icon.
//
// Targets register through `TargetStateChanged` as they are enabled; those
// enabled before the manager exists are collected when it is created. Markers
// come from the last made ArrowObjectPool and BoxObjectPool; a marker switched
// off because its target is out of range stays that target's (it is in use), and
// a target that is disabled or swaps kind gives its marker back. Arrows keep
// clear of the screen elements marked with an IndicatorKeepOut (the counters,
// the task line, the minimap...): one that would cover such an element moves in
// along its ray towards the centre, as does one that would cover an arrow
// placed before it in the same frame; one that would go far in takes a ray
// beside its own instead.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec3.h"
#include "engine/render/Camera.h"
#include "framework/HandlerList.h"
#include "ui/Indicator.h"
#include "ui/IndicatorType.h"
#include "ui/Target.h"

class OffScreenIndicator : public engine::Behaviour {
  public:
    float screenBoundOffset = 0.9f;
    float disMaxVal = 10;
    engine::Ref<engine::Camera> mainCamera;
    engine::Vec3 screenCentre{};
    engine::Vec3 screenBounds{};
    std::vector<engine::Ref<Target>> targets;

    // Raised by targets as they are enabled (true) and disabled (false).
    static inline HandlerList<Target*, bool> TargetStateChanged;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void HandleTargetStateChanged(Target* target, bool active);
    // The target's marker if it is of `type`; otherwise the old one is given back
    // and one of `type` taken from its pool (stored in `indicator`, switched on).
    // nullptr when the pool has none to give.
    Indicator* GetIndicator(engine::Ref<Indicator>& indicator, IndicatorType type);

  private:
    void draw(Target& target);
    // Moves an arrow clear of the keep-outs and, when it is shown, of the arrows before it.
    void keepClear(Indicator& arrow, bool shown);
    // Puts the arrow there; a shown one is kept clear of by the arrows after it.
    void place(Indicator& arrow, engine::Vec3 at, const engine::Rect& footprint, bool shown);
    // The arrow's edge point, then places along the arrows' rectangle either way
    // from it, nearest first.
    std::vector<engine::Vec3> placesToTry(engine::Vec3 edge) const;
    static engine::Rect footprintOf(Indicator& arrow);
    bool registered(const Target* target) const;

    std::vector<engine::Rect> keepOut_;  // this frame's keep-outs, then the arrows placed so far
    size_t elements_ = 0;                // how many of them are keep-outs
};
