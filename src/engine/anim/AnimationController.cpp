/*
 * Plays a controller asset on an entity: a state machine per layer picks clips, and their tracks
 * are blended and written to the transforms of the entity's parts. evaluate() drives a frame in a
 * fixed order: bind clips, then for each layer check transitions and advance time, then pose the
 * parts, then fire the events that were crossed. Game code steers it between frames through the
 * parameters in values_, which the layers share, or directly with play(). A channel stands for one
 * property of one part; bindings_ maps a clip's tracks to channels, and indices into values_,
 * layers_ and channels_ hold only until setController() rebuilds them.
 */
#include "engine/anim/AnimationController.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/services/Log.h"
#include "engine/reflection/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/anim/AnimationSystem.h"

namespace engine {

using Property = AnimationClip::Property;

// ---------------------------------------------------------------- set-up

void AnimationController::setController(std::shared_ptr<AnimationControllerAsset> asset) {
    // Must come first: it needs the old channels to know which parts were driven and what their
    // rest values were, and they are cleared just below.
    restoreRestPose();
    asset_ = std::move(asset);
    values_.clear();
    layers_.clear();
    channels_.clear();
    bindings_.clear();
    bound_ = false;
    warned_.reset();
    if (!asset_) return;
    for (auto& p : asset_->parameters()) values_.push_back(p.defaultValue);
    for (auto& layer : asset_->layers()) {
        LayerRun run;
        // -1 marks a layer without states; stateOf() answers nullptr for it, so such a layer
        // neither advances nor poses anything.
        run.current.state = layer.states.empty() ? -1 : layer.defaultState;
        run.weight = layer.weight;
        layers_.push_back(run);
    }
}

void AnimationController::OnEnable() {
    if (registered_) return;
    world().systemOrAdd<AnimationSystem>().add(this);
    registered_ = true;
}

// The system is looked up without adding it, since it may already be gone. The registered_ flag
// makes repeated calls harmless, which OnDestroy() relies on when the component was disabled
// before.
void AnimationController::OnDisable() {
    if (!registered_) return;
    if (auto* s = world().system<AnimationSystem>()) s->remove(this);
    registered_ = false;
}

void AnimationController::OnDestroy() {
    OnDisable();
}

std::string AnimationController::who() const {
    return "AnimationController on \"" + entity().path() + "\"";
}

void AnimationController::warnOnce(const std::string& key, const std::string& text) const {
    warned_.warn(key, text);
}

// Asks the asset whether the key is new, so controllers that share an asset also share the report
// of a misspelt name. Without an asset the component's own record is used, which setController()
// resets.
void AnimationController::warnNameOnce(const std::string& key, const std::string& text) const {
    if (!asset_) return warnOnce(key, text);
    if (asset_->firstReport(key)) Log::warn(text);
}

// ---------------------------------------------------------------- parameters

int AnimationController::parameterFor(const std::string& name, const char* wanted,
                                      bool triggerToo) const {
    if (!asset_) {
        warnOnce("parameter:" + name,
                 who() + " has no controller; parameter \"" + name + "\" is ignored");
        return -1;
    }
    int index = asset_->findParameter(name);
    if (index < 0) {
        warnNameOnce("parameter:" + name, who() + ": unknown parameter \"" + name +
                                              "\" (controller " + asset_->file() + ")");
        return -1;
    }
    auto type = asset_->parameters()[index].type;
    const char* actual = AnimationControllerAsset::typeName(type);
    // Types are compared by their printed name, so `wanted` must be spelt as typeName() spells it.
    // With triggerToo a trigger also passes as a bool, which getBool() uses to read one; setBool()
    // does not, so it cannot raise a trigger.
    bool ok = std::string(actual) == wanted ||
              (triggerToo && type == AnimationControllerAsset::ParameterType::Trigger);
    if (!ok) {
        warnNameOnce("parameter:" + name, who() + ": parameter \"" + name + "\" is " +
                                              AnimationControllerAsset::withArticle(actual) +
                                              ", not " +
                                              AnimationControllerAsset::withArticle(wanted) +
                                              " (controller " + asset_->file() + ")");
        return -1;
    }
    return index;
}

void AnimationController::setBool(const std::string& name, bool value) {
    if (int i = parameterFor(name, "bool"); i >= 0) values_[i].b = value;
}
void AnimationController::setInteger(const std::string& name, int value) {
    if (int i = parameterFor(name, "int"); i >= 0) values_[i].i = value;
}
void AnimationController::setFloat(const std::string& name, float value) {
    if (int i = parameterFor(name, "float"); i >= 0) values_[i].f = value;
}
// A trigger stays up until startTransition() uses it, resetTrigger() lowers it or setController()
// starts over; frames going by do not clear it.
void AnimationController::setTrigger(const std::string& name) {
    if (int i = parameterFor(name, "trigger"); i >= 0) values_[i].b = true;
}
void AnimationController::resetTrigger(const std::string& name) {
    if (int i = parameterFor(name, "trigger"); i >= 0) values_[i].b = false;
}
bool AnimationController::getBool(const std::string& name) const {
    int i = parameterFor(name, "bool", true);
    return i >= 0 && values_[i].b;
}
int AnimationController::getInteger(const std::string& name) const {
    int i = parameterFor(name, "int");
    return i >= 0 ? values_[i].i : 0;
}
float AnimationController::getFloat(const std::string& name) const {
    int i = parameterFor(name, "float");
    return i >= 0 ? values_[i].f : 0;
}
bool AnimationController::hasParameter(const std::string& name) const {
    return asset_ && asset_->findParameter(name) >= 0;
}

// ---------------------------------------------------------------- queries and Play

const AnimationControllerAsset::State* AnimationController::stateOf(int layer,
                                                                    const Playing& p) const {
    // The result points into the asset, so it is good only while that asset is alive.
    if (!asset_ || layer < 0 || layer >= layerCount() || p.state < 0) return nullptr;
    return &asset_->layers()[layer].states[p.state];
}

std::string AnimationController::getCurrentClipName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const auto* s = stateOf(layer, layers_[layer].current);
    return s && s->clip ? s->clip->name() : std::string();
}

std::string AnimationController::getCurrentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const auto* s = stateOf(layer, layers_[layer].current);
    return s ? s->name : std::string();
}

std::string AnimationController::getNextStateName(int layer) const {
    if (!isInTransition(layer)) return {};
    const auto* s = stateOf(layer, layers_[layer].next);
    return s ? s->name : std::string();
}

float AnimationController::getCurrentNormalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return static_cast<float>(normalizedTime(layer, layers_[layer].current));
}

bool AnimationController::isInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].inTransition;
}

// Jumps without a blend and drops a transition in progress. Conditions are not looked at and
// triggers are left as they are. The time is a fraction of the clip: 0.5 in a 2 s clip starts at 1
// s, and a negative value starts at 0.
void AnimationController::play(const std::string& stateName, int layer, float normalizedTime) {
    if (!asset_) {
        warnOnce("state:" + stateName,
                 who() + " has no controller; cannot play \"" + stateName + "\"");
        return;
    }
    int found = -1, state = -1;
    // A negative layer means any: the lowest layer that has the state wins. A layer number out of
    // range matches nothing and ends in the warning below.
    for (int l = 0; l < layerCount() && found < 0; ++l) {
        if (layer >= 0 && l != layer) continue;
        state = asset_->findState(l, stateName);
        if (state >= 0) found = l;
    }
    if (found < 0) {
        warnNameOnce("state:" + stateName,
                     who() + ": unknown state \"" + stateName + "\"" +
                         (layer >= 0 ? " in layer " + std::to_string(layer) : "") +
                         " (controller " + asset_->file() + ")");
        return;
    }
    LayerRun& run = layers_[found];
    run.inTransition = false;
    run.current.state = state;
    const auto& s = asset_->layers()[found].states[state];
    double length = s.clip && s.clip->length() > 0 ? s.clip->length() : 1.0;
    run.current.time = std::max(0.0f, normalizedTime) * length;
}

float AnimationController::getLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0;
}

// Layer 0 is refused because pose() gives the base layer full weight whatever is stored for it.
void AnimationController::setLayerWeight(int layer, float weight) {
    if (layer > 0 && layer < layerCount()) layers_[layer].weight = Mathf::Clamp01(weight);
}

// ---------------------------------------------------------------- binding parts

int AnimationController::channelFor(const std::string& path, Property property) {
    // One channel per path and property, so clips that move the same part share its rest values
    // and blend with each other. Channels are only appended here, which keeps the indices held in
    // bindings_ valid.
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].path == path && channels_[i].property == property)
            return static_cast<int>(i);
    Channel c;
    c.path = path;
    c.property = property;
    resolve(c);
    channels_.push_back(std::move(c));
    return static_cast<int>(channels_.size()) - 1;
}

// An empty path is the entity itself. pose() calls this again every frame, so a part that was
// missing when its clip was bound is picked up once it exists, with its rest values taken at that
// moment.
bool AnimationController::resolve(Channel& c) {
    if (c.part) return true;
    Transform* t = c.path.empty() ? &transform() : transform().find(c.path);
    if (!t) return false;
    c.part = &t->entity();
    captureRest(c);
    return true;
}

void AnimationController::captureRest(Channel& c) {
    const Transform& t = c.part->transform();
    // A rotation channel gets the position here, but write() picks by property and never uses it.
    c.restVector = c.property == Property::LocalScale ? t.localScale() : t.localPosition();
    c.restRotation = t.localRotation();
}

void AnimationController::write(Channel& c, const Vec3& vector, const Quat& rotation) {
    Transform& t = c.part->transform();
    switch (c.property) {
        case Property::LocalPosition:
            t.setLocalPosition(vector);
            break;
        case Property::LocalRotation:
            t.setLocalRotation(rotation);
            break;
        case Property::LocalScale:
            t.setLocalScale(vector);
            break;
    }
}

// Stores one channel index per track in track order, which sample() relies on to pair them by
// position. Tracks with no part keep their channel too, so the two lists stay the same length. A
// clip used by several states is bound once.
void AnimationController::bind(const AnimationClip& clip) {
    if (bindings_.count(&clip)) return;
    std::vector<int> channelOfTrack;
    for (auto& track : clip.tracks()) {
        int ch = channelFor(track.path, track.property);
        if (!channels_[ch].part)
            warnOnce("part:" + clip.file() + ":" + std::to_string(track.line),
                     clip.file() + ":" + std::to_string(track.line) + ": no part \"" + track.path +
                         "\" under \"" + entity().path() + "\" for the " +
                         AnimationClip::propertyName(track.property) +
                         " track; the track is skipped");
        channelOfTrack.push_back(ch);
    }
    bindings_.emplace(&clip, std::move(channelOfTrack));
}

// Runs on the first evaluate() after setController(), so parts are looked up in the hierarchy as
// it is then. The work buffers are sized after the last bind() because channels_ no longer grows
// from there on.
void AnimationController::bindClips() {
    if (bound_ || !asset_) return;
    bound_ = true;
    for (auto& layer : asset_->layers())
        for (auto& state : layer.states)
            if (state.clip) bind(*state.clip);
    pose_.resize(channels_.size());
    source_.resize(channels_.size());
    target_.resize(channels_.size());
    sourceHas_.resize(channels_.size());
    targetHas_.resize(channels_.size());
    keyed_.resize(channels_.size());
}

void AnimationController::restoreRestPose() {
    for (auto& c : channels_)
        if (c.driven && c.part) write(c, c.restVector, c.restRotation);
}

// ---------------------------------------------------------------- state machine

float AnimationController::rateOf(const AnimationControllerAsset::State& state) const {
    // A state speed of 2 with a parameter at 0.5 plays at the controller's own speed. Negative
    // products become 0, so running time never goes backwards, as eventsBetween() expects.
    float rate = speed * state.speed;
    if (state.speedParameter >= 0) rate *= values_[state.speedParameter].f;
    return std::max(0.0f, rate);
}

double AnimationController::normalizedTime(int layer, const Playing& p) const {
    const auto* s = stateOf(layer, p);
    if (!s) return 0;
    // A state without a clip (or with an empty one) counts as one second long.
    double length = s->clip && s->clip->length() > 0 ? s->clip->length() : 1.0;
    // Not wrapped for loops: 5 s into a 2 s clip is 2.5. An exit time of 0.9 therefore holds from
    // 1.8 s on, in later loops too.
    return p.time / length;
}

// The exit time and the conditions must hold together; a transition with neither holds at once.
// Triggers are only looked at here, so one is not lost when another condition fails. The exit time
// is measured on the current state even while the layer is blending to the next.
bool AnimationController::holds(int layer, const AnimationControllerAsset::Transition& t) const {
    using Test = AnimationControllerAsset::Test;
    if (t.exitTime && normalizedTime(layer, layers_[layer].current) < *t.exitTime) return false;
    for (auto& c : t.conditions) {
        const auto& v = values_[c.parameter];
        const bool isInt =
            asset_->parameters()[c.parameter].type == AnimationControllerAsset::ParameterType::Int;
        const float x = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.test) {
            case Test::IsTrue:
            case Test::Trigger:
                ok = v.b;
                break;
            case Test::IsFalse:
                ok = !v.b;
                break;
            case Test::Greater:
                ok = x > c.threshold;
                break;
            case Test::Less:
                ok = x < c.threshold;
                break;
            case Test::Equals:
                ok = x == c.threshold;
                break;
            case Test::NotEqual:
                ok = x != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Lowers only the triggers this transition tests. The values are shared, so a trigger taken by
// layer 0 is already down when layer 1 is checked in the same frame.
void AnimationController::startTransition(int layer,
                                          const AnimationControllerAsset::Transition& t) {
    for (auto& c : t.conditions)
        if (c.test == AnimationControllerAsset::Test::Trigger) values_[c.parameter].b = false;
    LayerRun& run = layers_[layer];
    // With 0.3 s of a 0.4 s blend done the ratio is 0.75, so the state being entered becomes the
    // current one; at 0.1 s the old one stays. The chosen state keeps its running time.
    if (run.inTransition) {
        // Interrupted: go on from whichever state shows more right now.
        if (run.duration <= 0 || run.elapsed / run.duration >= 0.5f) run.current = run.next;
        run.inTransition = false;
    }
    if (t.duration <= 0) {
        run.current = Playing{t.to, 0};
        return;
    }
    run.next = Playing{t.to, 0};
    run.inTransition = true;
    run.elapsed = 0;
    run.duration = t.duration;
}

void AnimationController::checkTransitions(int layer) {
    const auto& def = asset_->layers()[layer];
    const LayerRun& run = layers_[layer];
    if (run.current.state < 0) return;
    // During a blend the state being entered counts as the present one. Without this an any-state
    // transition whose condition stays true would restart its target every frame.
    const int heading = run.inTransition ? run.next.state : run.current.state;
    // Any-state transitions come first and may interrupt a blend. In each list the first one that
    // holds wins, so their order in the asset is their priority, and a layer starts at most one
    // per call.
    for (auto& t : def.anyStateTransitions) {
        if (t.to == heading && !t.canTransitionToSelf) continue;
        if (holds(layer, t)) {
            startTransition(layer, t);
            return;
        }
    }
    // A state's own transitions wait until the blend is over.
    if (run.inTransition) return;
    for (auto& t : def.states[run.current.state].transitions)
        if (holds(layer, t)) {
            startTransition(layer, t);
            return;
        }
}

// Time moves on even in a state without a clip, so that exit times work there. A rate of 0 makes
// an empty range, which crosses no events. Events are only collected; the pointers go into the
// clip, which the asset held by evaluate() keeps alive.
void AnimationController::advance(int layer, Playing& p, float dt,
                                  std::vector<PendingEvent>& events) {
    const auto* s = stateOf(layer, p);
    if (!s) return;
    double from = p.time;
    p.time += static_cast<double>(dt) * rateOf(*s);
    if (!s->clip) return;
    std::vector<const AnimationClip::Event*> crossed;
    s->clip->eventsBetween(from, p.time, crossed);
    for (auto* e : crossed) events.push_back({s->clip.get(), e});
}

// ---------------------------------------------------------------- pose

void AnimationController::markKeyed(int layer, const Playing& p) {
    const auto* s = stateOf(layer, p);
    if (!s || !s->clip) return;
    auto it = bindings_.find(s->clip.get());
    if (it == bindings_.end()) return;
    for (int ch : it->second) keyed_[ch] = 1;
}

// Only entries with has[ch] set are meaningful; the rest of `values` is left over from earlier
// calls. Of a pose just the half that fits the track's property is filled, the only half write()
// uses.
void AnimationController::sample(int layer, const Playing& p, std::vector<Pose>& values,
                                 std::vector<char>& has) {
    std::fill(has.begin(), has.end(), 0);
    const auto* s = stateOf(layer, p);
    if (!s || !s->clip) return;
    const AnimationClip& clip = *s->clip;
    auto it = bindings_.find(&clip);
    if (it == bindings_.end()) return;
    const float t = clip.localTime(p.time);
    const auto& tracks = clip.tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        int ch = it->second[i];
        has[ch] = 1;
        if (tracks[i].property == Property::LocalRotation)
            values[ch].rotation = clip.sampleRotation(tracks[i], t);
        else
            values[ch].vector = clip.sampleVector(tracks[i], t);
    }
}

// Works in three passes: mark the channels that a playing clip keys, stack the layers on top of
// the rest pose, then write. Parts are touched only in the last pass, so rest values are captured
// before this frame's animation can change them.
void AnimationController::pose() {
    const size_t n = channels_.size();
    if (n == 0) return;
    std::fill(keyed_.begin(), keyed_.end(), 0);
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRun& run = layers_[l];
        // A layer with no weight must not claim channels, or it would hold parts at rest that
        // other code could move.
        if (l > 0 && run.weight <= 0) continue;
        markKeyed(l, run.current);
        if (run.inTransition) markKeyed(l, run.next);
    }
    for (size_t i = 0; i < n; ++i) {
        Channel& c = channels_[i];
        // Taking hold of a free channel: its rest is where code or the scene left it.
        if (resolve(c) && keyed_[i] && !c.driven) captureRest(c);
        pose_[i] = {c.restVector, c.restRotation};
    }
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRun& run = layers_[l];
        const float weight = l == 0 ? 1.0f : run.weight;
        if (weight <= 0) continue;
        sample(l, run.current, source_, sourceHas_);
        const bool blending = run.inTransition;
        const float w =
            blending && run.duration > 0 ? Mathf::Clamp01(run.elapsed / run.duration) : 0;
        if (blending) sample(l, run.next, target_, targetHas_);
        for (size_t i = 0; i < n; ++i) {
            const bool a = sourceHas_[i], b = blending && targetHas_[i];
            // The base layer falls back to the rest pose, later layers leave what is under them.
            if (l > 0 && !a && !b) continue;
            // A copy, not a reference: `from` and `to` may refer to it while pose_[i] is
            // overwritten below.
            const Pose under = pose_[i];
            // A side without a track stands in with what lies below. If only the next state keys
            // the part, a blend at 0.25 goes a quarter of the way from the lower pose to that
            // state's value.
            const Pose& from = a ? source_[i] : under;
            const Pose& to = b ? target_[i] : under;
            Pose layerPose = from;
            if (blending) {
                layerPose.vector = Vec3::lerp(from.vector, to.vector, w);
                layerPose.rotation = Quat::slerp(from.rotation, to.rotation, w);
            }
            // At weight 0.25, a lower value of 0 and a layer value of 8 give 2. The result is what
            // the next layer finds under it.
            if (l == 0 || weight >= 1) {
                pose_[i] = layerPose;
            } else {
                pose_[i].vector = Vec3::lerp(under.vector, layerPose.vector, weight);
                pose_[i].rotation = Quat::slerp(under.rotation, layerPose.rotation, weight);
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        Channel& c = channels_[i];
        // Forgetting that it was driven lets the rest values be taken afresh if the part turns up
        // again.
        if (!c.part) {
            c.driven = false;
            continue;
        }
        // After the one write back to rest the channel is free, and other code can move the part
        // without being overwritten until a clip keys it again.
        if (keyed_[i])
            write(c, pose_[i].vector, pose_[i].rotation);
        else if (c.driven)
            write(c, c.restVector, c.restRotation);  // let go: back to rest, once
        c.driven = keyed_[i];
    }
}

// ---------------------------------------------------------------- events

void AnimationController::fire(const std::vector<PendingEvent>& events) {
    struct Receiver {
        Ref<Behaviour> behaviour;
        const TypeRecord::Operation* op;
    };
    // Receivers are gathered before the first call because an operation may add or remove
    // components, which would upset a loop over them. For the same reason each one is checked
    // again just before its call, as an earlier receiver may have destroyed or disabled it.
    std::vector<Receiver> receivers;
    for (const PendingEvent& pe : events) {
        const std::string& name = pe.event->operation;
        receivers.clear();
        for (auto& c : entity().components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || !b->isActiveAndEnabled()) continue;
            const TypeRecord* record = b->typeRecord();
            if (const TypeRecord::Operation* op = record ? record->findOperation(name) : nullptr)
                receivers.push_back({Ref<Behaviour>(b), op});
        }
        if (receivers.empty()) {
            const std::string where = pe.clip->file() + ":" + std::to_string(pe.event->line);
            warnOnce("event:" + where, where + ": animation event \"" + name +
                                           "\": no enabled behaviour on \"" + entity().path() +
                                           "\" has this operation");
            continue;
        }
        for (auto& r : receivers)
            if (r.behaviour && r.behaviour->isActiveAndEnabled()) (*r.op)(*r.behaviour);
    }
}

// ---------------------------------------------------------------- the frame

void AnimationController::evaluate(float dt) {
    if (!asset_ || layers_.empty()) return;
    // Held for the whole step: an event may swap the controller out from under us.
    std::shared_ptr<AnimationControllerAsset> keep = asset_;
    bindClips();
    std::vector<PendingEvent> events;
    for (int l = 0; l < layerCount(); ++l) {
        // Checking before advancing lets a state entered this frame already move by dt. Layers of
        // weight 0 are stepped as well: they keep time, take triggers and fire events, and only
        // pose() skips them.
        checkTransitions(l);
        LayerRun& run = layers_[l];
        advance(l, run.current, dt, events);
        if (run.inTransition) {
            advance(l, run.next, dt, events);
            // Blends run on plain dt, not on the playback rate, so a 0.4 s transition takes 0.4 s
            // even at speed 0.
            run.elapsed += dt;
            if (run.elapsed >= run.duration) {
                // The time gathered during the blend is carried over, so the new state goes on
                // without starting again.
                run.current = run.next;
                run.inTransition = false;
            }
        }
    }
    // Operations run last: they see the parts in this frame's pose, and they are free to call
    // play() or setController() because the layers and channels are no longer in use here.
    pose();
    if (!events.empty()) fire(events);
}

}  // namespace engine

// Setting "controller" goes through setController(), so a change from outside also restores the
// old parts and rebuilds the layers; "speed" is a plain field that rateOf() reads afresh each
// time.
TIPTOE_TYPE_NAMED(engine::AnimationController, "AnimationController") {
    t.base<engine::Component>()
        .property("controller", &engine::AnimationController::controller,
                  &engine::AnimationController::setController)
        .field("speed", &engine::AnimationController::speed).range(0, 100)
        .readOnly("currentClip", &engine::AnimationController::currentClip);
}
