#pragma once
// An animation state machine, loaded from YAML by resource path
// ("Anim/PlayerController" -> resources/Anim/PlayerController.yaml):
//
//   parameters:
//     - {name: WalkSpeed, type: float, default: 0}   # bool | int | float | trigger
//     - {name: Crouch, type: bool}
//     - {name: Dead, type: trigger}
//   layers:
//     - name: Base               # the first layer is the base; it always has weight 1
//       default: Idle            # optional; the first state otherwise
//       states:
//         - {name: Idle, clip: Anim/Player/Idle}
//         - {name: Walk, clip: Anim/Player/Walk, speed: 1, speedParameter: WalkSpeed}
//         - {name: Dead, clip: Anim/Player/Dead}
//       transitions:
//         - {from: Idle, to: Walk, duration: 0.15, conditions: [{parameter: WalkSpeed, greater:
//         0.1}]}
//         - {from: Walk, to: Idle, conditions: [{parameter: WalkSpeed, less: 0.1}]}
//         - {from: any, to: Dead, duration: 0.1, conditions: [{parameter: Dead}]}
//     - name: Upper
//       weight: 0.5              # later layers override the parts their clips key
//       states: [...]
//
// Conditions: bool {parameter, is: true|false}; int and float {parameter, one of
// greater | less | equals | notEqual: number}; trigger {parameter}. A transition
// needs conditions, an exit time (`exitTime`, the source state's normalised time,
// counting loops: 0.9 = 90% into the first play) or both; `duration` is the blend in
// seconds (default 0.25). "any" as `from` makes an any-state transition, which never
// restarts the state it leads to unless `canTransitionToSelf: true`. Every state,
// parameter and clip named is checked at load: a bad name fails the load with
// "file:line: ...".
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/anim/AnimationClip.h"
#include "engine/services/Log.h"

namespace engine {

class AnimationControllerAsset : public Asset {
  public:
    enum class ParameterType { Bool, Int, Float, Trigger };
    // A parameter's value; only the member of the parameter's type is used.
    struct Value {
        bool b = false;  // bool and trigger
        int i = 0;
        float f = 0;
    };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        Value defaultValue;
    };

    enum class Test { IsTrue, IsFalse, Greater, Less, Equals, NotEqual, Trigger };
    struct Condition {
        int parameter = -1;
        Test test = Test::Trigger;
        float threshold = 0;
    };
    struct Transition {
        int to = -1;
        std::vector<Condition> conditions;
        std::optional<float> exitTime;
        float duration = 0.25f;
        bool canTransitionToSelf = false;  // any-state transitions only
        int line = 0;
    };
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;  // may be empty: the state holds the rest pose
        float speed = 1;
        int speedParameter = -1;              // a float parameter multiplying `speed`, or -1
        std::vector<Transition> transitions;  // out of this state, in priority order
    };
    struct Layer {
        std::string name;
        float weight = 1;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> anyStateTransitions;  // checked before the state's own
    };

    const std::string& file() const { return file_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<Layer>& layers() const { return layers_; }
    int findParameter(const std::string& name) const;
    int findState(int layer, const std::string& name) const;

    static const char* typeName(ParameterType type);
    // "a bool", "an int": a type name for messages.
    static std::string withArticle(const std::string& typeName);

    // True the first time it is asked about `key`: a misuse of this controller from
    // code (an unknown parameter, say) is logged once, not once per entity using it.
    bool firstReport(const std::string& key) const { return reported_.first(key); }

    // Parses a controller file and loads its clips; nullptr with every problem in
    // `error` on failure.
    static std::shared_ptr<AnimationControllerAsset> load(const std::filesystem::path& file,
                                                          const std::string& resourcePath,
                                                          std::string& error);

  private:
    std::string file_;
    std::vector<Parameter> parameters_;
    std::vector<Layer> layers_;
    mutable LogOncePerKey reported_;
};

}  // namespace engine
