#pragma once
// How the joystick's ring behaves: Fixed stays where the layout puts it;
// Floating appears under the finger and hides when it lifts; Dynamic floats and
// also follows a finger that drags beyond its threshold.
#include <array>

#include "engine/reflection/EnumNames.h"

enum class JoystickType : int { Fixed = 0, Floating = 1, Dynamic = 2 };

template <>
struct engine::EnumNames<JoystickType> {
    static constexpr std::array names{"Fixed", "Floating", "Dynamic"};
};
