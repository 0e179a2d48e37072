#pragma once
// The kind of a hazard area: a poison spot (one health, then gone) or a swamp
// (slows the player while inside). The first keeps the design's spelling.
#include <array>

#include "engine/reflection/EnumNames.h"

enum class ObstacleType : int {
    Posion = 0,
    Swamp = 1,
};

template <>
struct engine::EnumNames<ObstacleType> {
    static constexpr std::array names{"Posion", "Swamp"};
};
