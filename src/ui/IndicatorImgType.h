#pragma once
// The kind of thing an off-screen indicator marks; picks its icon and arrow.
#include <array>

#include "engine/reflection/EnumNames.h"

enum class IndicatorImgType {
    Enemy = 0,
    House = 1,
    Coin = 2,
    Key = 3,
    Chili = 4,
    Magnet = 5,
    Heart = 6,
    Cage = 7  // a captive's cage: it needs a key, so it is told apart from one
};

template <>
struct engine::EnumNames<IndicatorImgType> {
    static constexpr std::array names{"Enemy", "House",  "Coin",  "Key",
                                      "Chili", "Magnet", "Heart", "Cage"};
};
