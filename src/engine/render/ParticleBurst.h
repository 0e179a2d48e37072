#pragma once
// A short burst of camera-facing particles for effect templates: sparkles on a
// pick-up, confetti at the win, a puff of smoke, a white flash. Plays when it is
// enabled (unless `playOnEnable` is off): that burst leaves in the next animation
// step, from where the entity stands then, so code that makes an effect and then
// places it gets the burst at the new place. With `loop` a new burst starts every
// `lifetime` seconds. Particles live in world space from where they were emitted.
// They advance in the frame's animation step, also headless (so `isPlaying` is
// the same with or without a window); their random numbers are their own, so
// effects never change the game's seeded random sequence.
//
//   - type: ParticleBurst
//     shape: Confetti        # Sparkles | Confetti | Smoke | Flash
//     count: 40
//     lifetime: 1.5          # seconds (each particle 60..100 % of it)
//     speed: 5               # metres per second at emission
//     gravity: 6             # metres per second², downwards
//     size: 0.15             # metres
//     colours: [[1, 0.3, 0.3], [1, 0.9, 0.2], [0.3, 0.7, 1]]   # picked at random
//     loop: false
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflection/EnumNames.h"
#include "engine/math/Rgba.h"
#include "engine/math/Vec3.h"

namespace engine {

enum class ParticleShape { Sparkles, Confetti, Smoke, Flash };

template <>
struct EnumNames<ParticleShape> {
    static constexpr std::array names{"Sparkles", "Confetti", "Smoke", "Flash"};
};

class ParticleBurst : public Component {
  public:
    int count = 20;
    float lifetime = 1.0f;
    float speed = 3.0f;
    float gravity = 0.0f;
    float size = 0.2f;
    std::vector<Rgba> colours;  // empty: the shape's own colours
    ParticleShape shape = ParticleShape::Sparkles;
    bool loop = false;
    bool playOnEnable = true;

    struct Particle {
        Vec3 position, velocity;
        float age = 0, life = 1;
        float size = 0.2f;
        float spin = 0, spinSpeed = 0;
        Rgba colour;
    };

    // Starts a burst (on top of particles still flying).
    void play();
    // Removes every particle and stops looping bursts.
    void stop();
    bool isPlaying() const { return pending_ || !particles_.empty() || (loop && looping_); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Moves the particles on by `dt` seconds (the renderer calls it every frame).
    void advance(float dt);
    // Size and opacity of a particle at its current age, by shape.
    float sizeOf(const Particle& p) const;
    float alphaOf(const Particle& p) const;
    // Whether the shape glows (added onto the picture) rather than covering it.
    bool additive() const {
        return shape == ParticleShape::Sparkles || shape == ParticleShape::Flash;
    }

    void OnEnable() override;
    void OnDisable() override;

  private:
    float random01();
    void emit();
    std::vector<Particle> particles_;
    float sinceBurst_ = 0;
    bool looping_ = false;
    bool pending_ = false;  // enabled: the first burst waits for the next step
    std::uint32_t seed_ = 0;
};

}  // namespace engine
