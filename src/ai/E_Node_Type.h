#pragma once
// A cell of the path finder's grid: walkable or blocked.
enum class E_Node_Type { Walk = 0, Stop = 1 };
