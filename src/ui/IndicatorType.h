#pragma once
// A marker's kind: a box over a target on screen, or an arrow at the edge.
#include <array>

#include "engine/reflection/EnumNames.h"

enum class IndicatorType { BOX = 0, ARROW = 1 };

template <>
struct engine::EnumNames<IndicatorType> {
    static constexpr std::array names{"BOX", "ARROW"};
};
