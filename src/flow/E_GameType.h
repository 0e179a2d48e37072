#pragma once
// The game state of a level. C++ reserves NULL as a macro, so the idle state is
// spelled `Null` in code; data files and the driver write it "NULL".
#include <array>

#include "engine/reflection/EnumNames.h"

enum class E_GameType : int {
    Start = 0,
    Starting = 1,
    Lose = 2,
    Win = 3,
    Null = 4,
};

template <>
struct engine::EnumNames<E_GameType> {
    static constexpr std::array names{"Start", "Starting", "Lose", "Win", "NULL"};
};
