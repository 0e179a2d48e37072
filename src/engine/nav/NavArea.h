#pragma once
// Navigation areas. A polygon of area k carries the flag bit k, so an agent's area
// mask (bit k allows area k) is its query filter's include flags.
namespace engine::NavArea {

inline constexpr int Walkable = 0;     // ground from NavSurface
inline constexpr int NotWalkable = 1;  // reserved: never on the mesh
inline constexpr int Link = 2;         // off-mesh connections from NavLink
inline constexpr int Count = 16;       // areas that fit the 16 polygon flag bits
inline constexpr int AllAreas = -1;

inline constexpr unsigned short flagOf(int area) {
    return static_cast<unsigned short>(1u << area);
}

}  // namespace engine::NavArea
