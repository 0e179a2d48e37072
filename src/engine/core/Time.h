#pragma once
// Game time of the running world. `time` advances by the frame time at the start
// of each frame; inside fixed updates `deltaTime` is the fixed step. A frame's
// time is at most `maximumDeltaTime`, however long the frame really took.
namespace engine {

struct Time {
    static inline double time = 0;
    static inline float deltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 0.333f;
    static inline long frameCount = 0;
    static inline bool inFixedStep = false;
};

}  // namespace engine
