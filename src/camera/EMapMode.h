#pragma once
// The minimap's mode: the small window, or the whole map.
#include <array>

#include "engine/reflection/EnumNames.h"

enum class EMapMode { EMiniMap = 0, EBigMap = 1 };

template <>
struct engine::EnumNames<EMapMode> {
    static constexpr std::array names{"EMiniMap", "EBigMap"};
};
