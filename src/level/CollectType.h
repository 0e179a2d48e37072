#pragma once
// What a pick-up is. The values are the numbers level data writes; the names are
// accepted too ("Magent" keeps the spelling the level data uses).
#include <array>

#include "engine/reflection/EnumNames.h"

enum class CollectType : int {
    Coin = 0,
    Heart = 1,
    Key = 2,
    Chill = 3,
    Magent = 4,
};

template <>
struct engine::EnumNames<CollectType> {
    static constexpr std::array names{"Coin", "Heart", "Key", "Chill", "Magent"};
};
