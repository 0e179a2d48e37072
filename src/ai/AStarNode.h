#pragma once
// One cell of the path finder's grid with the costs of the last search through it.
#include "ai/E_Node_Type.h"

struct AStarNode {
    int x = 0, y = 0;
    float f = 0;  // g + h
    float g = 0;  // cost from the start along the best known way
    float h = 0;  // estimate of the cost still to go
    AStarNode* father = nullptr;  // the previous cell on that way
    E_Node_Type type = E_Node_Type::Walk;

    AStarNode() = default;
    AStarNode(int x_, int y_, E_Node_Type type_) : x(x_), y(y_), type(type_) {}
};
