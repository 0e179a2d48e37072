#pragma once
// What the renderer's last frame drew.
namespace engine {

struct RenderStats {
    int drawCalls = 0;
    int meshesDrawn = 0;
    int shadowCasters = 0;
    int particles = 0;
    int canvasDraws = 0;
    int outlines = 0;  // outline fills drawn
};

}  // namespace engine
