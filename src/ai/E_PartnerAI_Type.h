#pragma once
// A friendly wanderer's state. C++ reserves NULL as a macro, so the still state
// is spelled `Null` in code; data files and the driver write it "NULL".
#include <array>

#include "engine/reflection/EnumNames.h"

enum class E_PartnerAI_Type : int {
    Normal = 0,     // wander between random points of its area
    FindNPC = 1,    // flee from the enemy found
    SuccessDo = 2,  // run to the end point and dance
    Die = 3,        // die now
    Null = 4,       // stand still
};

template <>
struct engine::EnumNames<E_PartnerAI_Type> {
    static constexpr std::array names{"Normal", "FindNPC", "SuccessDo", "Die", "NULL"};
};
