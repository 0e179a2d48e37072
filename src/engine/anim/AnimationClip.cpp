/*
 * Loads key-framed clips from YAML and tells, for a running time, what value a track has and which
 * events a step crosses. load() gathers problems in a ParseContext and hands out a clip only when
 * none were reported. Callers map a state's running time through localTime() and pass the result
 * to sampleVector() or sampleRotation(), which both use locate() to find the key segment;
 * eventsBetween() takes the unwrapped running time instead. Sampling relies on what load()
 * enforces: a track has at least one key, and its key times never decrease.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/reflection/FieldTraits.h"
#include "engine/data/ParseContext.h"
#include "engine/data/Resources.h"
#include "engine/data/YamlFile.h"
#include "engine/anim/AnimYaml.h"

namespace engine {

namespace {

// Longest stretch of loops whose events one evaluation fires; a tiny clip under a
// huge time step would otherwise fire without end.
constexpr long kMaxWrapsPerStep = 1000;
// Shorter loops would wrap thousands of times a frame.
constexpr float kMinLoopLength = 0.001f;

std::optional<AnimationClip::Property> propertyFromName(const std::string& s) {
    if (s == "localPosition") return AnimationClip::Property::LocalPosition;
    if (s == "localRotation") return AnimationClip::Property::LocalRotation;
    if (s == "localScale") return AnimationClip::Property::LocalScale;
    return std::nullopt;
}

std::string joinErrors(const ParseContext& ctx) {
    std::string out;
    for (auto& e : ctx.errors()) out += (out.empty() ? "" : "; ") + e;
    return out;
}

}  // namespace

// The inverse of propertyFromName(). The spellings must stay the same in both, because error
// messages quote these names to whoever writes them in the YAML.
const char* AnimationClip::propertyName(Property p) {
    switch (p) {
        case Property::LocalPosition:
            return "localPosition";
        case Property::LocalRotation:
            return "localRotation";
        case Property::LocalScale:
            return "localScale";
    }
    return "?";
}

// An empty clip has the single time 0, and the early return also keeps fmod away from a zero
// length. At 2.5 s, a looping 1 s clip gives 0.5 and one that does not loop gives 1.
float AnimationClip::localTime(double stateTime) const {
    if (length_ <= 0) return 0;
    if (loop_) {
        double t = std::fmod(stateTime, static_cast<double>(length_));
        // fmod keeps the sign of its first argument: -0.25 in a 1 s clip stays -0.25, and adding
        // the length makes it 0.75.
        return static_cast<float>(t < 0 ? t + length_ : t);
    }
    return static_cast<float>(std::clamp(stateTime, 0.0, static_cast<double>(length_)));
}

// Leaves f at 0 and i on an end key when t is at or outside the ends, or when there is a single
// key. Otherwise keys[i].time <= t < keys[i + 1].time. An empty track would get index 0 with no
// key behind it, so it must not come here.
void AnimationClip::locate(const Track& track, float t, size_t& i, float& f) {
    const auto& keys = track.keys;
    f = 0;
    if (keys.size() < 2 || t <= keys.front().time) {
        i = 0;
        return;
    }
    if (t >= keys.back().time) {
        i = keys.size() - 1;
        return;
    }
    // Finds the first key later than t; the segment starts one before it. With keys at 0, 0.5 and
    // 1, t = 0.5 gives next = 2 and i = 1. If two keys share the time t, the later one is taken,
    // so b.time is strictly greater than a.time and the division below is never by zero.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float v, const Key& k) { return v < k.time; });
    i = static_cast<size_t>(next - keys.begin()) - 1;
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    f = evaluateEase(a.ease, (t - a.time) / (b.time - a.time));
}

// On the last key there is no keys[i + 1], so its value is returned as it is. Elsewhere the factor
// goes in unclamped: an ease that leaves 0..1 carries the value beyond its two keys.
Vec3 AnimationClip::sampleVector(const Track& track, float t) const {
    size_t i;
    float f;
    locate(track, t, i, f);
    if (i + 1 >= track.keys.size()) return track.keys[i].value;
    return Vec3::LerpUnclamped(track.keys[i].value, track.keys[i + 1].value, f);
}

Quat AnimationClip::sampleRotation(const Track& track, float t) const {
    size_t i;
    float f;
    locate(track, t, i, f);
    if (i + 1 >= track.keys.size()) return track.keys[i].rotation;
    return Quat::slerp(track.keys[i].rotation, track.keys[i + 1].rotation, f);
}

// Appends to `out` without clearing it. The half-open range gives an event at 0.1 to the step
// [0.1, 0.2) and not to [0, 0.1), so steps that follow each other do not repeat it. The negated
// test turns away NaN as well as empty and reversed ranges.
void AnimationClip::eventsBetween(double from, double to, std::vector<const Event*>& out) const {
    if (events_.empty() || !(to > from)) return;
    if (!loop_ || length_ <= 0) {
        // The end is taken once when reached: an exit-time transition that leaves the
        // state on the frame after would otherwise lose an event at the last moment.
        if (from >= length_ && from > 0) return;
        // In a 1 s clip the step from 0.9 to 1.0 takes an event at 1.0 although it is not before
        // `to`; the next step starts at 1.0 and returns above. A zero-length clip passes that test
        // only from time 0, so its events fire once.
        const bool reachesEnd = to >= length_;
        for (auto& e : events_)
            if (e.time >= from && (e.time < to || reachesEnd)) out.push_back(&e);
        return;
    }
    // Loop counts in double: a long running time over a short clip must not overflow.
    const double last = std::floor(to / length_);
    // Numbers the loops the range touches: 0.9 to 2.1 in a 1 s clip gives first = 0 and last = 2.
    // After a huge step only the latest loops are kept, and events of earlier ones are dropped.
    const double first = std::max(std::floor(from / length_), last - kMaxWrapsPerStep);
    if (!(last < 0x1p52)) return;  // past where whole numbers of loops can be counted
    for (double k = first; k <= last; ++k) {
        double base = static_cast<double>(k) * length_;
        for (auto& e : events_) {
            double t = base + e.time;
            // Trims the first and last loops. For the range 0.9 to 2.1, an event at 0.5 in a 1 s
            // clip falls at 0.5, 1.5 and 2.5, and only 1.5 passes.
            if (t >= from && t < to) out.push_back(&e);
        }
    }
}

// Carries on after a bad entry, so that one load reports as many problems as it can. The
// half-filled clip is dropped at the end if anything was reported.
std::shared_ptr<AnimationClip> AnimationClip::load(const std::filesystem::path& file,
                                                   const std::string& resourcePath,
                                                   std::string& error) {
    const std::string shown = "resources/" + resourcePath + file.extension().string();
    auto doc = YamlFile::read(file, shown, error);
    if (!doc) return nullptr;
    ParseContext ctx(shown);
    ctx.setFallbackLine(1);  // an empty file has no line of its own
    auto clip = std::make_shared<AnimationClip>();
    clip->file_ = shown;
    clip->name_ = std::filesystem::u8path(resourcePath).filename().string();
    const YAML::Node& root = *doc;
    if (!AnimYaml::expectMap(root, ctx, "an animation clip")) {
        error = joinErrors(ctx);
        return nullptr;
    }
    AnimYaml::checkKeys(root, {"name", "length", "loop", "tracks", "events"}, ctx, "a clip");
    if (auto n = AnimYaml::text(root, "name", ctx); n && !n->empty()) clip->name_ = *n;
    clip->loop_ = AnimYaml::boolean(root, "loop", ctx).value_or(false);
    const std::optional<float> given = AnimYaml::number(root, "length", ctx);
    if (given && *given < 0) ctx.error(root["length"], "a clip's length cannot be negative");
    if (given && clip->loop_ && *given > 0 && *given < kMinLoopLength)
        ctx.error(root["length"], "a looping clip lasts at least 0.001 s");
    // A negative length counts as not given; otherwise the checks below would add an error for
    // keys and events that lie after it.
    const bool hasLength = given && *given >= 0;
    const float length = hasLength ? *given : 0;
    float lastTime = 0;

    YAML::Node tracks = root["tracks"];
    if (AnimYaml::expectList(tracks, ctx, "\"tracks\"") && tracks) {
        for (const auto& tn : tracks) {
            if (!AnimYaml::expectMap(tn, ctx, "a track")) continue;
            AnimYaml::checkKeys(tn, {"path", "property", "keys"}, ctx, "a track");
            Track track;
            track.line = AnimYaml::lineOf(tn, "path");
            if (!tn["path"])
                ctx.error(tn, "a track needs a \"path\" (\"\" or \".\" for the animated entity)");
            track.path = AnimYaml::text(tn, "path", ctx).value_or("");
            // "./Body/Head/" names the same part as "Body/Head".
            while (track.path.starts_with("./")) track.path.erase(0, 2);
            while (track.path.ends_with('/')) track.path.pop_back();
            if (track.path == ".") track.path.clear();
            auto prop = AnimYaml::text(tn, "property", ctx);
            if (!prop) {
                if (!tn["property"])
                    ctx.error(tn,
                              "a track needs a \"property\" (localPosition, localRotation or "
                              "localScale)");
                continue;
            }
            auto p = propertyFromName(*prop);
            if (!p) {
                ctx.error(tn["property"],
                          "unknown property \"" + *prop +
                              "\" (use localPosition, localRotation or localScale)");
                continue;
            }
            track.property = *p;
            // Compares normalised paths, so "Body" and "./Body/" clash.
            for (auto& other : clip->tracks_)
                if (other.path == track.path && other.property == track.property)
                    ctx.error(tn, "a second " + std::string(propertyName(track.property)) +
                                      " track for part \"" + track.path + "\" (first at line " +
                                      std::to_string(other.line) + ")");
            YAML::Node keys = tn["keys"];
            // Existence is tested first because yaml-cpp throws when a missing node is asked for
            // its type.
            if (!keys || !keys.IsSequence() || keys.size() == 0) {
                ctx.error(keys ? keys : YAML::Node(tn),
                          "a track needs a list of \"keys\" with at least one key");
                continue;
            }
            bool ok = true;
            for (const auto& kn : keys) {
                if (!AnimYaml::expectMap(kn, ctx, "a key")) {
                    ok = false;
                    continue;
                }
                AnimYaml::checkKeys(kn, {"time", "value", "ease"}, ctx, "a key");
                Key key;
                auto time = AnimYaml::number(kn, "time", ctx);
                auto value = AnimYaml::vec3(kn, "value", ctx);
                // The readers above are silent about an absent key, so it is reported here; a
                // value of the wrong kind was already reported by them.
                if (!kn["time"]) ctx.error(kn, "a key needs a \"time\"");
                if (!kn["value"]) ctx.error(kn, "a key needs a \"value\" (a list of 3 numbers)");
                if (!time || !value) {
                    ok = false;
                    continue;
                }
                key.time = *time;
                key.value = *value;
                key.rotation = Quat::euler(*value);
                if (auto e = AnimYaml::text(kn, "ease", ctx)) {
                    if (auto ease = easeFromName(*e))
                        key.ease = *ease;
                    else
                        ctx.error(kn["ease"], "unknown ease \"" + *e + "\"");
                }
                if (key.time < 0) ctx.error(kn["time"], "a key's time cannot be negative");
                // Equal times are allowed and make the value jump. A decrease would break the
                // binary search in locate().
                if (!track.keys.empty() && key.time < track.keys.back().time)
                    ctx.error(kn["time"], "key times must not decrease (" +
                                              AnimYaml::seconds(key.time) + " after " +
                                              AnimYaml::seconds(track.keys.back().time) + ")");
                if (hasLength && key.time > length)
                    ctx.error(kn["time"], "key at " + AnimYaml::seconds(key.time) +
                                              " s lies after the clip's end (" +
                                              AnimYaml::seconds(length) + " s)");
                lastTime = std::max(lastTime, key.time);
                track.keys.push_back(key);
            }
            if (ok) clip->tracks_.push_back(std::move(track));
        }
    }

    YAML::Node events = root["events"];
    if (AnimYaml::expectList(events, ctx, "\"events\"") && events) {
        for (const auto& en : events) {
            if (!AnimYaml::expectMap(en, ctx, "an event")) continue;
            AnimYaml::checkKeys(en, {"time", "operation"}, ctx, "an event");
            Event ev;
            ev.line = ParseContext::lineOf(en);
            auto time = AnimYaml::number(en, "time", ctx);
            auto op = AnimYaml::text(en, "operation", ctx);
            if (!en["time"]) ctx.error(en, "an event needs a \"time\"");
            if (!en["operation"] || (op && op->empty()))
                ctx.error(en, "an event needs the name of an \"operation\"");
            if (!time || !op || op->empty()) continue;
            ev.time = *time;
            ev.operation = *op;
            if (ev.time < 0) ctx.error(en["time"], "an event's time cannot be negative");
            if (hasLength && ev.time > length)
                ctx.error(en["time"], "event at " + AnimYaml::seconds(ev.time) +
                                          " s lies after the clip's end (" +
                                          AnimYaml::seconds(length) + " s)");
            lastTime = std::max(lastTime, ev.time);
            clip->events_.push_back(std::move(ev));
        }
    }
    // eventsBetween() hands events out in stored order, so they must be sorted by time. The stable
    // sort keeps events at the same time in file order.
    std::stable_sort(clip->events_.begin(), clip->events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    // With no length given, keys up to 0.5 and an event at 0.8 make a clip of 0.8 s.
    clip->length_ = hasLength ? length : lastTime;

    if (ctx.failed()) {
        error = joinErrors(ctx);
        return nullptr;
    }
    return clip;
}

namespace {
// Initialising this constant is what registers the loader, before any code asks for a clip through
// it; the value itself is not read.
[[maybe_unused]] const bool registered = [] {
    Resources::registerLoader<AnimationClip>(
        {".yaml"},
        [](const std::filesystem::path& file, const std::string& resourcePath, std::string& error)
            -> std::shared_ptr<Asset> { return AnimationClip::load(file, resourcePath, error); });
    return true;
}();
}  // namespace

}  // namespace engine
