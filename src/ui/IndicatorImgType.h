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
    Heart = 6
};

template <>
struct engine::EnumNames<IndicatorImgType> {
    static constexpr std::array names{"Enemy", "House", "Coin", "Key", "Chili", "Magnet", "Heart"};
};
