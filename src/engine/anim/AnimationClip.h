#pragma once
// A key-framed animation of a rig of parts, loaded from YAML by resource path
// ("Anim/Player/Walk" -> resources/Anim/Player/Walk.yaml):
//
//   name: Walk            # optional; defaults to the file's name
//   length: 1.0           # seconds; optional, defaults to the last key or event time
//   loop: true            # default false
//   tracks:
//     - path: Body/LegL   # part below the animated entity; "" or "." is the entity itself
//       property: localRotation     # localPosition | localRotation | localScale
//       keys:
//         - {time: 0, value: [30, 0, 0]}
//         - {time: 0.5, value: [-30, 0, 0], ease: InOutSine}
//         - {time: 1, value: [30, 0, 0]}
//   events:
//     - {time: 0.4, operation: CutGrass}   # a named operation of the entity's behaviours
//
// Values are Vec3s; rotations are Euler degrees, turned into quaternions at load and
// blended spherically (so each segment takes the short way, under 180 degrees).
// Keys are linear by default; a key's `ease` shapes the segment that starts at it.
// Looping clips wrap their time, others hold their first and last keys.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/math/Ease.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class AnimationClip : public Asset {
  public:
    enum class Property { LocalPosition, LocalRotation, LocalScale };

    struct Key {
        float time = 0;
        Vec3 value;     // position, scale, or Euler degrees for rotations
        Quat rotation;  // value as a rotation (rotation tracks only)
        Ease ease = Ease::Linear;
    };
    struct Track {
        std::string path;  // normalised: "" is the animated entity itself
        Property property = Property::LocalPosition;
        std::vector<Key> keys;  // at least one, in time order
        int line = 0;           // where the track's path is written, for messages
    };
    struct Event {
        float time = 0;
        std::string operation;
        int line = 0;
    };

    const std::string& name() const { return name_; }
    // The file as shown in messages, e.g. "resources/Anim/Player/Walk.yaml".
    const std::string& file() const { return file_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<Track>& tracks() const { return tracks_; }
    const std::vector<Event>& events() const { return events_; }

    // Clip time for a state's running time: wrapped when looping, else clamped.
    float localTime(double stateTime) const;
    // A Vec3 track's value at clip time t (already mapped by localTime).
    Vec3 sampleVector(const Track& track, float t) const;
    Quat sampleRotation(const Track& track, float t) const;
    // Events whose times lie in the running-time range [from, to), in time order,
    // across loop wraps for looping clips. A clip that does not loop takes its end
    // in the range that reaches it, and nothing after.
    void eventsBetween(double from, double to, std::vector<const Event*>& out) const;

    // Parses a clip file; nullptr with every problem in `error` on failure.
    static std::shared_ptr<AnimationClip> load(const std::filesystem::path& file,
                                               const std::string& resourcePath, std::string& error);

    static const char* propertyName(Property p);

  private:
    // The key segment [i, i+1] holding t and the blend factor within it.
    static void locate(const Track& track, float t, size_t& i, float& f);

    std::string name_;
    std::string file_;
    float length_ = 0;
    bool loop_ = false;
    std::vector<Track> tracks_;
    std::vector<Event> events_;
};

}  // namespace engine
