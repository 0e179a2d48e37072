#pragma once
// The pulse of a control where a tap is expected: its tweens are killed, and
// 0.25 s later it scales uniformly to a factor over 0.5 s and back, forever.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PanelPulse {
  public:
    // Run as a Routine of the panel; a control that is gone by then is skipped.
    static engine::Routine After(engine::Ref<engine::Component> control, float scale);
    // Starts the endless there-and-back scale at once.
    static void Begin(engine::Transform& target, float scale, float duration);
};
