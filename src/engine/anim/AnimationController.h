#pragma once
// Plays an AnimationControllerAsset on its entity: holds the parameter values and,
// per layer, the state playing (and the one being blended to during a transition).
// The AnimationSystem evaluates every live controller in step 8 of the frame:
//
//   1. per layer, in order: transitions are checked (any-state ones first, then the
//      current state's, in file order; the first that holds fires and resets the
//      triggers it tests, so a trigger is consumed by exactly one transition), then
//      the playing states advance by dt * speed * state speed * speed parameter;
//   2. the rig is posed: a part's property (a channel) that a playing clip keys is
//      written each frame, blended from its rest pose where a clip of the blend does
//      not key it. The rest pose is the value the channel had when clips took hold of
//      it; when no playing clip keys it any more it is put back there once and then
//      left alone, so game code may move it (an entity whose own transform one clip
//      keys is not pinned in place by the other states). Later layers override the
//      channels their clips key, by layer weight. Parts are found by path once and
//      again whenever they are missing; a track whose part is not there when its
//      clip is bound is reported once (clip file and line) and skipped until the
//      part turns up.
//   3. events crossed this frame (also across loop wraps) call their named operation
//      on every live behaviour of this entity that registers it.
//
// While a layer blends, only any-state transitions are checked; one that interrupts
// starts from whichever of the two states weighs more at that moment. A transition
// with no blend time switches at once. The state machine keeps its state while the
// entity is inactive. Unknown parameter or state names given to the calls below are
// reported once per controller asset and name (a warning; the many enemies sharing
// one asset give one line) and otherwise ignored.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/services/Log.h"

namespace engine {

class Entity;

class AnimationController : public Component {
  public:
    // The state machine ("controller" in data). Setting it restores the rest pose of
    // the parts being posed and starts every layer in its default state with the
    // parameters at their defaults.
    std::shared_ptr<AnimationControllerAsset> controller() const { return asset_; }
    void setController(std::shared_ptr<AnimationControllerAsset> asset);
    // Multiplies every layer's playback rate (0 freezes the rig).
    float speed = 1;

    void setBool(const std::string& name, bool value);
    void setInteger(const std::string& name, int value);
    void setFloat(const std::string& name, float value);
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    // GetBool also reads whether a trigger is set. Unknown names read false / 0.
    bool getBool(const std::string& name) const;
    int getInteger(const std::string& name) const;
    float getFloat(const std::string& name) const;
    bool hasParameter(const std::string& name) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    // The clip of the layer's current state; during a transition that is still the
    // source state's. Empty without a controller, for a bad layer or a clip-less state.
    std::string getCurrentClipName(int layer = 0) const;
    std::string currentClip() const { return getCurrentClipName(0); }
    std::string getCurrentStateName(int layer = 0) const;
    // The state being blended to, or empty when the layer is not in a transition.
    std::string getNextStateName(int layer = 0) const;
    // The current state's time in plays of its clip (1.5 = halfway through the second).
    float getCurrentNormalizedTime(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    // Jumps straight to a state (no blend), at a normalised time. Layer -1: the first
    // layer that has a state of that name.
    void play(const std::string& stateName, int layer = -1, float normalizedTime = 0);
    float getLayerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);

    // One step of the state machine, the pose and the events; the AnimationSystem
    // calls it for every live controller.
    void evaluate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    using Asset_ = AnimationControllerAsset;
    struct Playing {
        int state = -1;
        double time = 0;  // seconds of clip time since the state was entered
    };
    struct LayerRun {
        Playing current;
        Playing next;
        bool inTransition = false;
        float elapsed = 0;
        float duration = 0;
        float weight = 1;
    };
    // One posed property of one part.
    struct Channel {
        std::string path;
        AnimationClip::Property property;
        Ref<Entity> part;
        Vec3 restVector;
        Quat restRotation;
        bool driven = false;  // written by the last pose
    };
    struct Pose {
        Vec3 vector;
        Quat rotation;
    };
    struct PendingEvent {
        const AnimationClip* clip;
        const AnimationClip::Event* event;
    };

    // The parameter of that name and kind, or -1 after reporting (once) why not.
    int parameterFor(const std::string& name, const char* wanted, bool triggerToo = false) const;
    // Problems of this entity (a missing part, an event nobody receives): once per
    // controller. Misuse of the asset's names from code: once per asset.
    void warnOnce(const std::string& key, const std::string& text) const;
    void warnNameOnce(const std::string& key, const std::string& text) const;
    std::string who() const;

    void bindClips();
    void bind(const AnimationClip& clip);
    int channelFor(const std::string& path, AnimationClip::Property property);
    bool resolve(Channel& channel);
    static void captureRest(Channel& channel);
    static void write(Channel& channel, const Vec3& vector, const Quat& rotation);
    void restoreRestPose();

    const Asset_::State* stateOf(int layer, const Playing& p) const;
    float rateOf(const Asset_::State& state) const;
    double normalizedTime(int layer, const Playing& p) const;
    bool holds(int layer, const Asset_::Transition& t) const;
    void checkTransitions(int layer);
    void startTransition(int layer, const Asset_::Transition& t);
    void advance(int layer, Playing& p, float dt, std::vector<PendingEvent>& events);
    void markKeyed(int layer, const Playing& p);
    void sample(int layer, const Playing& p, std::vector<Pose>& values, std::vector<char>& has);
    void pose();
    void fire(const std::vector<PendingEvent>& events);

    std::shared_ptr<Asset_> asset_;
    std::vector<Asset_::Value> values_;
    std::vector<LayerRun> layers_;
    bool bound_ = false;
    std::vector<Channel> channels_;
    std::unordered_map<const AnimationClip*, std::vector<int>> bindings_;  // channel per track
    std::vector<Pose> pose_, source_, target_;
    std::vector<char> sourceHas_, targetHas_, keyed_;
    mutable LogOncePerKey warned_;
    bool registered_ = false;
};

}  // namespace engine
