/*
 * Stops a control's running tweens, waits a quarter second, then starts an endless yoyo scale on
 * its transform.
 */
#include "ui/PanelPulse.h"

#include "engine/core/Entity.h"
#include "engine/tween/Tweens.h"

engine::Routine PanelPulse::After(engine::Ref<engine::Component> control, float scale) {
    if (!control) co_return;
    engine::Tweens::kill(control->transform());
    co_await engine::WaitForSeconds{0.25f};
    // The control may be destroyed during the wait, so it is tested again.
    if (control) Begin(control->transform(), scale, 0.5f);
}

void PanelPulse::Begin(engine::Transform& target, float scale, float duration) {
    engine::Tweens::scale(target, scale, duration).setLoops(-1, engine::LoopType::Yoyo);
}
