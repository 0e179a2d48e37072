/*
 * Simulates one component's particles on the CPU and gives their size and opacity to whoever draws
 * them. Enabling registers it with the Renderer and leaves a burst pending; the next advance turns
 * that into play, which emits. Later calls to advance move and age the particles, drop the dead
 * ones and, when looping, emit again. The shape chooses the launch direction, drag and fading, and
 * the random state is kept per component.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// One counter serves every burst, so components that start together draw different seeds. Unsigned
// arithmetic wraps, which this step relies on.
std::uint32_t nextSeed() {
    static std::uint32_t counter = 0x9e3779b9u;
    counter = counter * 1664525u + 1013904223u;
    return counter;
}

const std::vector<Rgba>& defaultColours(ParticleShape s) {
    static const std::vector<Rgba> sparkles{{1, 0.95f, 0.5f}, {1, 1, 1}, {1, 0.8f, 0.3f}};
    static const std::vector<Rgba> confetti{
        {1, 0.35f, 0.4f}, {1, 0.85f, 0.2f}, {0.3f, 0.8f, 0.45f}, {0.3f, 0.6f, 1}, {0.8f, 0.45f, 1}};
    static const std::vector<Rgba> smoke{{0.85f, 0.85f, 0.88f}};
    static const std::vector<Rgba> flash{{1, 1, 1}};
    switch (s) {
        case ParticleShape::Sparkles:
            return sparkles;
        case ParticleShape::Confetti:
            return confetti;
        case ParticleShape::Smoke:
            return smoke;
        case ParticleShape::Flash:
            break;
    }
    return flash;
}
}  // namespace

float ParticleBurst::random01() {
    // xorshift32: small, fast and independent of the game's random source.
    if (seed_ == 0) seed_ = nextSeed() | 1u;
    // A zero state would stay zero for good under these shifts; the seed's lowest bit is forced on
    // to rule that out.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return float(seed_ >> 8) / float(1u << 24);
}

void ParticleBurst::play() {
    pending_ = false;
    // Set even when loop is off. advance needs both flags, so switching loop on after a play
    // starts the repeats.
    looping_ = true;
    sinceBurst_ = 0;
    emit();
}

void ParticleBurst::stop() {
    pending_ = false;
    particles_.clear();
    looping_ = false;
}

void ParticleBurst::emit() {
    // The default palettes are static and not empty, so the reference stays good and size() - 1
    // below cannot wrap.
    const auto& palette = colours.empty() ? defaultColours(shape) : colours;
    Vec3 origin = transform().position();
    // A negative count emits nothing.
    int n = std::clamp(count, 0, 10000);
    for (int i = 0; i < n; ++i) {
        Particle p;
        p.position = origin;
        // With a lifetime of 1.5 a particle lives 0.9 to 1.5 seconds. The floor keeps life above
        // zero, since sizeOf and alphaOf divide by it.
        p.life = std::max(0.01f, lifetime) * (0.6f + 0.4f * random01());
        p.colour =
            palette[std::min(palette.size() - 1, size_t(random01() * float(palette.size())))];
        // A direction on the unit sphere; shapes bend it.
        float z = random01() * 2 - 1, a = random01() * 2 * Mathf::PI;
        // An even height with an even angle spreads directions evenly over the sphere; picking two
        // angles would crowd the poles.
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        Vec3 dir{r * std::cos(a), z, r * std::sin(a)};
        float s = speed;
        switch (shape) {
            case ParticleShape::Sparkles:
                // Folds the downward half up and lifts it: a height of -0.5 becomes 0.6, and none
                // falls below 0.2.
                dir.y = std::fabs(dir.y) * 0.8f + 0.2f;
                s *= 0.4f + 0.6f * random01();
                p.size = size * (0.6f + 0.8f * random01());
                break;
            case ParticleShape::Confetti:
                // Sideways parts are at most 0.45 against 1 upwards, a cone of about 24 degrees
                // around the vertical.
                dir = Vec3{dir.x * 0.45f, 1.0f, dir.z * 0.45f}.normalized();
                s *= 0.6f + 0.4f * random01();
                p.size = size;
                p.spin = random01() * 2 * Mathf::PI;
                p.spinSpeed = (random01() * 2 - 1) * 12;
                break;
            case ParticleShape::Smoke:
                dir = Vec3{dir.x, std::fabs(dir.y) * 0.5f + 0.3f, dir.z}.normalized();
                s *= 0.2f + 0.4f * random01();
                p.size = size * (0.7f + 0.6f * random01());
                p.spin = random01() * 2 * Mathf::PI;
                p.spinSpeed = (random01() * 2 - 1);
                break;
            case ParticleShape::Flash:
                // At most a twentieth of the speed, so a flash stays almost in place.
                s *= 0.05f * random01();
                p.size = size;
                break;
        }
        p.velocity = dir * s;
        particles_.push_back(p);
    }
}

void ParticleBurst::advance(float dt) {
    if (pending_) {
        play();  // fresh particles: they start moving in the next step
        return;
    }
    // Comes after the pending check, so a waiting burst starts even in a step of zero length.
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        float drag = shape == ParticleShape::Confetti ? 2.5f
                     : shape == ParticleShape::Smoke  ? 1.5f
                                                      : 1.0f;
        // Exponential decay makes the drag independent of the frame rate: two half steps slow a
        // particle as much as one whole step.
        p.velocity = p.velocity * std::exp(-drag * dt);
        p.velocity.y -= gravity * dt;
        if (shape == ParticleShape::Smoke) p.velocity.y += 0.6f * dt;  // warm air rises
        p.position += p.velocity * dt;
        p.spin += p.spinSpeed * dt;
    }
    // Done before the loop below emits, so new particles are neither aged nor moved in the step
    // that makes them.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (loop && looping_) {
        sinceBurst_ += dt;
        float period = std::max(0.05f, lifetime);
        // The remainder carries over, so the rhythm does not drift. With a period of 1, a step of
        // 2.5 from zero emits two bursts and keeps 0.5.
        while (sinceBurst_ >= period) {
            sinceBurst_ -= period;
            emit();
        }
    }
}

// Sparkles shrink while flickering between half and full size, smoke grows to 2.5 times its size,
// and a flash goes from half to double, fastest at the start.
float ParticleBurst::sizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    switch (shape) {
        case ParticleShape::Sparkles:
            return p.size * std::sqrt(1 - t) * (0.75f + 0.25f * std::sin(p.age * 30));
        case ParticleShape::Confetti:
            return p.size;
        case ParticleShape::Smoke:
            return p.size * (1 + 1.5f * t);
        case ParticleShape::Flash:
            return p.size * (0.5f + 1.5f * std::sqrt(t));
    }
    return p.size;
}

// Each shape reaches 0 at the end of its life, so removal does not show. Confetti is opaque until
// 0.7 and at 0.85 is half gone; smoke also fades in over its first eighth.
float ParticleBurst::alphaOf(const Particle& p) const {
    float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    switch (shape) {
        case ParticleShape::Sparkles:
            return 1 - t * t;
        case ParticleShape::Confetti:
            return t < 0.7f ? 1.0f : (1 - t) / 0.3f;
        case ParticleShape::Smoke:
            return 0.7f * (1 - t) * std::min(1.0f, t * 8);
        case ParticleShape::Flash:
            return (1 - t) * (1 - t);
    }
    return 1;
}

void ParticleBurst::OnEnable() {
    world().systemOrAdd<Renderer>().add(this);
    // Played in the next step, once whoever enabled it has placed it.
    pending_ = playOnEnable;
}

void ParticleBurst::OnDisable() {
    pending_ = false;
    particles_.clear();
    looping_ = false;
    // Looks the renderer up without adding one, as there is nothing to remove from a renderer that
    // does not exist.
    if (Renderer* r = world().system<Renderer>()) r->remove(this);
}

}  // namespace engine

// These names are the keys used in effect data, so renaming one breaks the data that uses it. The
// range of count matches the clamp in emit.
TIPTOE_TYPE_NAMED(engine::ParticleBurst, "ParticleBurst") {
    t.base<engine::Component>()
        .field("count", &engine::ParticleBurst::count).range(0, 10000)
        .field("lifetime", &engine::ParticleBurst::lifetime).range(0, 60)
        .field("speed", &engine::ParticleBurst::speed).range(0, 1000)
        .field("gravity", &engine::ParticleBurst::gravity).range(-1000, 1000)
        .field("size", &engine::ParticleBurst::size).range(0, 100)
        .field("colours", &engine::ParticleBurst::colours)
        .field("shape", &engine::ParticleBurst::shape)
        .field("loop", &engine::ParticleBurst::loop)
        .field("playOnEnable", &engine::ParticleBurst::playOnEnable)
        .op("Play", &engine::ParticleBurst::play)
        .op("Stop", &engine::ParticleBurst::stop);
}
