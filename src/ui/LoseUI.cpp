/*
 * Runs a five-second countdown and then reveals the restart group. OnEnable builds a fresh timer
 * and subscribes OnTimeEnd to it, Update feeds it scaled frame time and redraws the label and the
 * ring, and OnTimeEnd clears timeCal, which stops further updates.
 */
#include "ui/LoseUI.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PanelPulse.h"

void LoseUI::OnEnable() {
    if (!restartMid) return;
    if (tips) tips->entity().setActive(true);
    normalTimer = std::make_unique<NormalTimer>(5.0f);
    if (tips) PanelPulse::Begin(tips->transform(), 1.3f, 0.4f);
    timeCal = true;
    normalTimer->SubscribeFinish(Handler<>::Of(this, &LoseUI::OnTimeEnd));
}

void LoseUI::Update() {
    if (!timeCal || !normalTimer) return;
    // The timer is read again after this call, so a finish handler must not reset normalTimer. A
    // Speed of 2 ends the countdown in 2.5 seconds.
    normalTimer->OnUpdate(engine::Time::deltaTime * Speed);
    float duration = normalTimer->DurationTime(), elapsed = normalTimer->timer();
    // Rounded up: at 1.2 seconds elapsed, 3.8 remain, the label reads 4 and the ring is at 0.76.
    if (tips) tips->text = std::to_string(static_cast<int>(std::ceil(duration - elapsed)));
    if (m_Img_HasTime) m_Img_HasTime->fillAmount = 1 - elapsed / duration;
}

void LoseUI::OnTimeEnd() {
    timeCal = false;
    if (tips) tips->entity().setActive(false);
    if (restartMid) {
        restartMid->setActive(true);
        // Set to zero first so the tween has something to grow from.
        restartMid->transform().setLocalScale({0, 0, 0});
        engine::Tweens::scale(restartMid->transform(), 1.0f, 0.5f);
    }
}

TIPTOE_TYPE(LoseUI) {
    t.base<engine::Behaviour>()
        .field("restartMid", &LoseUI::restartMid)
        .field("tips", &LoseUI::tips)
        .field("m_Img_HasTime", &LoseUI::m_Img_HasTime)
        .field("timeCal", &LoseUI::timeCal)
        .field("Speed", &LoseUI::Speed).range(0, 100)
        .op("OnTimeEnd", &LoseUI::OnTimeEnd);
}
