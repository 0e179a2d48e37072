#pragma once
// How the navigation mesh of a level is built. One agent size per mesh: the
// walkable ground is shrunk by `agentRadius`, so agent centres keep that far from
// walls, cut-outs and obstacles.
namespace engine {

struct NavBuildSettings {
    float cellSize = 0.15f;    // metres per cell across the ground
    float cellHeight = 0.1f;   // metres per cell upwards
    float agentRadius = 0.3f;  // clearance kept from walls and obstacles
    float agentHeight = 1.6f;  // headroom needed to walk under something
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
    int tileSize = 48;            // cells per tile side (tiles are rebuilt for obstacles)
    int maxObstacles = 512;       // NavObstacles carved at once
    float maxEdgeLength = 12.0f;  // metres
    float maxSimplificationError = 1.3f;
};

}  // namespace engine
