#pragma once
// An enemy's state. C++ reserves NULL as a macro, so the idle state is spelled
// `Null` in code; data files and the driver write it "NULL".
#include <array>

#include "engine/reflection/EnumNames.h"

enum class E_AI_Type : int {
    Normal = 0,          // patrol between random points
    FindPlayer = 1,      // chase the nearest registered target
    FindPropPlayer = 2,  // charge at the player who is at a puzzle or alarm
    Attack = 3,          // attack in place
    FinallyAttack = 4,   // reserved: the decision never yields it
    Null = 5,            // idle: before the level runs, after an enemy-killing hazard
    Dance = 6,           // celebrate: the level is lost or the chase has ended
};

template <>
struct engine::EnumNames<E_AI_Type> {
    static constexpr std::array names{"Normal",        "FindPlayer", "FindPropPlayer", "Attack",
                                      "FinallyAttack", "NULL",       "Dance"};
};
