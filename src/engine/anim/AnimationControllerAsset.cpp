/*
 * Turns a controller's YAML file into the state machine's data, with parameter and state names
 * resolved to indices. `load` reads the file and hands its root to a `Reader`, which fills the
 * asset's own vectors: parameters first, then the layers, and within a layer its states, default
 * state and transitions. That order matters, as each step looks names up in what the steps before
 * it stored. Problems are gathered in a shared `ParseContext` instead of ending the read at the
 * first one, and a single recorded error makes `load` return null. The registration at the end
 * connects `load` to `Resources`.
 */
#include "engine/anim/AnimationControllerAsset.h"

#include <algorithm>

#include "engine/reflection/FieldTraits.h"
#include "engine/data/ParseContext.h"
#include "engine/data/Resources.h"
#include "engine/data/YamlFile.h"
#include "engine/anim/AnimYaml.h"

namespace engine {

using Asset_ = AnimationControllerAsset;

namespace {

// The word that makes a transition an any-state transition; no state may use it.
const std::string kAnyState = "any";

// The match is exact and case-sensitive, so "Bool" gives no value. The caller reports that, since
// it has the node and the parameter's name for the message.
std::optional<Asset_::ParameterType> typeFromName(const std::string& s) {
    if (s == "bool") return Asset_::ParameterType::Bool;
    if (s == "int") return Asset_::ParameterType::Int;
    if (s == "float") return Asset_::ParameterType::Float;
    if (s == "trigger") return Asset_::ParameterType::Trigger;
    return std::nullopt;
}

// The separator goes in front of an entry once `out` holds text, so two errors "x" and "y" give
// "x; y" with nothing trailing.
std::string joinErrors(const ParseContext& ctx) {
    std::string out;
    for (auto& e : ctx.errors()) out += (out.empty() ? "" : "; ") + e;
    return out;
}

// An empty list reads "none", so that a message ends in "(parameters: none)" and not in an empty
// bracket.
std::string nameList(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

// Holds references only, so the context and the vector must outlive it. `parameters` is the
// asset's own list, filled in place. Entries are only ever appended, which keeps an index handed
// out earlier valid.
struct Reader {
    ParseContext& ctx;
    std::vector<Asset_::Parameter>& parameters;

    // The first match is the only one, because `readParameters` refuses a repeated name. -1 means
    // unknown, and reporting that is left to the caller.
    int parameterIndex(const std::string& name) const {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].name == name) return static_cast<int>(i);
        return -1;
    }

    std::string parameterNames() const {
        std::vector<std::string> names;
        for (auto& p : parameters) names.push_back(p.name);
        return nameList(names);
    }

    // A bad entry is reported and skipped while the rest are still read, so one load shows as many
    // problems as it can. A skipped parameter is missing from later lookups, so conditions naming
    // it are reported as well.
    void readParameters(const YAML::Node& list) {
        if (!AnimYaml::expectList(list, ctx, "\"parameters\"") || !list) return;
        for (const auto& pn : list) {
            if (!AnimYaml::expectMap(pn, ctx, "a parameter")) continue;
            AnimYaml::checkKeys(pn, {"name", "type", "default"}, ctx, "a parameter");
            auto name = AnimYaml::text(pn, "name", ctx);
            auto typeText = AnimYaml::text(pn, "type", ctx);
            if (!name || name->empty()) {
                ctx.error(pn, "a parameter needs a \"name\"");
                continue;
            }
            if (!typeText) {
                ctx.error(pn, "parameter \"" + *name +
                                  "\" needs a \"type\" (bool, int, float or trigger)");
                continue;
            }
            auto type = typeFromName(*typeText);
            if (!type) {
                ctx.error(pn["type"], "parameter \"" + *name + "\" has an unknown type \"" +
                                          *typeText + "\" (use bool, int, float or trigger)");
                continue;
            }
            // Lookups stop at the first match, so a second parameter of the same name could never
            // be reached.
            if (parameterIndex(*name) >= 0) {
                ctx.error(pn["name"], "a second parameter named \"" + *name + "\"");
                continue;
            }
            Asset_::Parameter p;
            p.name = *name;
            p.type = *type;
            // Only the member belonging to the type is written; the others keep their initial
            // false or 0. A trigger shares `b` with bool, so "default: true" gives a trigger that
            // starts out set.
            if (pn["default"]) {
                switch (p.type) {
                    case Asset_::ParameterType::Bool:
                    case Asset_::ParameterType::Trigger:
                        p.defaultValue.b = AnimYaml::boolean(pn, "default", ctx).value_or(false);
                        break;
                    case Asset_::ParameterType::Int:
                        p.defaultValue.i = AnimYaml::integer(pn, "default", ctx).value_or(0);
                        break;
                    case Asset_::ParameterType::Float:
                        p.defaultValue.f = AnimYaml::number(pn, "default", ctx).value_or(0);
                        break;
                }
            }
            // The position in this vector is the index that conditions and speed parameters store,
            // so the order must not change afterwards.
            parameters.push_back(std::move(p));
        }
    }

    // Resolves the parameter first, because its type decides which of the other keys are allowed.
    // An empty result makes the caller drop the whole transition, not just this condition.
    std::optional<Asset_::Condition> readCondition(const YAML::Node& cn) {
        if (!AnimYaml::expectMap(cn, ctx, "a condition")) return std::nullopt;
        AnimYaml::checkKeys(cn, {"parameter", "is", "greater", "less", "equals", "notEqual"}, ctx,
                            "a condition");
        auto name = AnimYaml::text(cn, "parameter", ctx);
        if (!name || name->empty()) {
            ctx.error(cn, "a condition needs a \"parameter\"");
            return std::nullopt;
        }
        int index = parameterIndex(*name);
        if (index < 0) {
            ctx.error(cn["parameter"],
                      "unknown parameter \"" + *name + "\" (parameters: " + parameterNames() + ")");
            return std::nullopt;
        }
        Asset_::Condition c;
        c.parameter = index;
        const auto type = parameters[index].type;
        // Same order as `tests` further down: the loop there uses one index for both arrays, so a
        // change to one needs the same change to the other.
        const char* comparisons[] = {"greater", "less", "equals", "notEqual"};
        int compareCount = 0;
        for (const char* k : comparisons)
            if (cn[k]) ++compareCount;
        const std::string what =
            "condition on " + std::string(Asset_::typeName(type)) + " \"" + *name + "\"";
        switch (type) {
            case Asset_::ParameterType::Trigger:
                // The lookups test whether a key is present, not its value, so "is: false" on a
                // trigger is refused too.
                if (compareCount || cn["is"]) {
                    ctx.error(cn, "a " + what +
                                      " takes no comparison: it holds while the trigger is set");
                    return std::nullopt;
                }
                c.test = Asset_::Test::Trigger;
                return c;
            case Asset_::ParameterType::Bool: {
                // Presence is what counts here: "is: false" passes this check and becomes
                // `IsFalse` below.
                if (compareCount || !cn["is"]) {
                    ctx.error(cn, "a " + what + " needs \"is: true\" or \"is: false\"");
                    return std::nullopt;
                }
                auto is = AnimYaml::boolean(cn, "is", ctx);
                if (!is) return std::nullopt;
                c.test = *is ? Asset_::Test::IsTrue : Asset_::Test::IsFalse;
                return c;
            }
            case Asset_::ParameterType::Int:
            case Asset_::ParameterType::Float: {
                // {greater: 0.1, less: 0.5} counts two and is refused, as is a condition with no
                // comparison at all, which counts zero.
                if (compareCount != 1 || cn["is"]) {
                    ctx.error(cn, "a " + what +
                                      " needs exactly one of greater, less, equals or notEqual");
                    return std::nullopt;
                }
                const Asset_::Test tests[] = {Asset_::Test::Greater, Asset_::Test::Less,
                                              Asset_::Test::Equals, Asset_::Test::NotEqual};
                // The count is known to be one here, so a single key gets past the `continue`.
                // With {less: 0.1}, k = 1 sets `Test::Less` and the threshold 0.1.
                for (int k = 0; k < 4; ++k) {
                    if (!cn[comparisons[k]]) continue;
                    c.test = tests[k];
                    if (type == Asset_::ParameterType::Int) {
                        auto v = AnimYaml::integer(cn, comparisons[k], ctx);
                        if (!v) return std::nullopt;
                        // Both number types share the one float threshold, which holds whole
                        // numbers exactly up to 16777216.
                        c.threshold = static_cast<float>(*v);
                    } else {
                        auto v = AnimYaml::number(cn, comparisons[k], ctx);
                        if (!v) return std::nullopt;
                        c.threshold = *v;
                    }
                }
                return c;
            }
        }
        // Each case above returns by itself; this is reached only by a type value outside the
        // enum.
        return std::nullopt;
    }

    // Needs the parameters read already, for `speedParameter`. A state without a usable name is
    // skipped, but one with a bad clip or speed parameter is still added.
    void readStates(const YAML::Node& layerNode, Asset_::Layer& layer) {
        YAML::Node list = layerNode["states"];
        if (!list || !list.IsSequence() || list.size() == 0) {
            // A missing list has no position in the file, so the error then points at the layer.
            ctx.error(list ? list : layerNode,
                      "layer \"" + layer.name + "\" needs a list of \"states\"");
            return;
        }
        for (const auto& sn : list) {
            if (!AnimYaml::expectMap(sn, ctx, "a state")) continue;
            AnimYaml::checkKeys(sn, {"name", "clip", "speed", "speedParameter"}, ctx, "a state");
            auto name = AnimYaml::text(sn, "name", ctx);
            if (!name || name->empty()) {
                ctx.error(sn, "a state needs a \"name\"");
                continue;
            }
            // `readTransitions` takes this word in "from" as any-state, so a state of that name
            // could never be the source of a transition.
            if (*name == kAnyState) {
                ctx.error(sn["name"], "\"" + kAnyState +
                                          "\" is kept for any-state transitions; rename the state");
                continue;
            }
            bool duplicate = false;
            // Looks at this layer only; states in different layers may share a name.
            for (auto& s : layer.states) duplicate = duplicate || s.name == *name;
            if (duplicate) {
                ctx.error(sn["name"],
                          "a second state named \"" + *name + "\" in layer \"" + layer.name + "\"");
                continue;
            }
            Asset_::State state;
            state.name = *name;
            state.speed = AnimYaml::number(sn, "speed", ctx).value_or(1);
            // No clip, or an empty one, leaves the pointer null without an error. The clip is
            // loaded here, as part of loading the controller, so a clip that fails takes the
            // controller down with it.
            if (auto clip = AnimYaml::text(sn, "clip", ctx); clip && !clip->empty()) {
                std::string err;
                state.clip = Resources::load<AnimationClip>(*clip, &err);
                if (!state.clip) ctx.error(sn["clip"], "state \"" + *name + "\": " + err);
            }
            if (auto sp = AnimYaml::text(sn, "speedParameter", ctx); sp && !sp->empty()) {
                // -1 stands both for "none given" and "not found", but the second is reported and
                // fails the load. In a loaded asset -1 therefore means the state has no speed
                // parameter.
                state.speedParameter = parameterIndex(*sp);
                if (state.speedParameter < 0)
                    ctx.error(
                        sn["speedParameter"],
                        "unknown parameter \"" + *sp + "\" (parameters: " + parameterNames() + ")");
                else if (parameters[state.speedParameter].type != Asset_::ParameterType::Float)
                    ctx.error(sn["speedParameter"],
                              "speed parameter \"" + *sp + "\" must be a float, not " +
                                  Asset_::withArticle(
                                      Asset_::typeName(parameters[state.speedParameter].type)));
            }
            // Added even when its clip or speed parameter was reported, so that transitions naming
            // it do not produce misleading "unknown state" errors on top.
            layer.states.push_back(std::move(state));
        }
    }

    // The layer's states must be complete before this is called. It reports an unknown name
    // itself, with the names that would have worked, so callers only need to test for -1.
    int stateIndex(const Asset_::Layer& layer, const YAML::Node& map, const char* key) {
        auto name = AnimYaml::text(map, key, ctx);
        if (!name) return -1;
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == *name) return static_cast<int>(i);
        std::vector<std::string> names;
        for (auto& s : layer.states) names.push_back(s.name);
        ctx.error(map[key], "unknown state \"" + *name + "\" in layer \"" + layer.name +
                                "\" (states: " + nameList(names) + ")");
        return -1;
    }

    // Splits the layer's single list by source: "from: any" goes to the layer's list, anything
    // else to the state it leaves. Appending keeps the file order within each list, and that order
    // is the priority.
    void readTransitions(const YAML::Node& list, Asset_::Layer& layer) {
        if (!AnimYaml::expectList(list, ctx, "\"transitions\"") || !list) return;
        for (const auto& tn : list) {
            if (!AnimYaml::expectMap(tn, ctx, "a transition")) continue;
            AnimYaml::checkKeys(
                tn, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"},
                ctx, "a transition");
            Asset_::Transition t;
            t.line = ParseContext::lineOf(tn);
            const bool fromAny =
                tn["from"] && tn["from"].IsScalar() && tn["from"].Scalar() == kAnyState;
            int from = -1;
            // Reading goes on after `ok` turns false, so that a bad "from", "to" and condition in
            // one transition are all reported in the same load.
            bool ok = true;
            if (!tn["from"]) {
                ctx.error(tn,
                          "a transition needs \"from\" (a state's name, or \"" + kAnyState + "\")");
                ok = false;
            } else if (!fromAny) {
                from = stateIndex(layer, tn, "from");
                ok = from >= 0;
            }
            if (!tn["to"]) {
                ctx.error(tn, "a transition needs \"to\" (a state's name)");
                ok = false;
            } else {
                t.to = stateIndex(layer, tn, "to");
                // Combined with the old value so that a good "to" does not hide a "from" that
                // failed.
                ok = ok && t.to >= 0;
            }
            YAML::Node conds = tn["conditions"];
            if (AnimYaml::expectList(conds, ctx, "\"conditions\"") && conds) {
                for (const auto& cn : conds) {
                    auto c = readCondition(cn);
                    if (c)
                        t.conditions.push_back(*c);
                    else
                        ok = false;
                }
            }
            // Has no upper limit, since it counts plays of the clip: 2.5 is accepted. A negative
            // value is reported without clearing `ok`; the recorded error is enough to fail the
            // load.
            t.exitTime = AnimYaml::number(tn, "exitTime", ctx);
            if (t.exitTime && *t.exitTime < 0)
                ctx.error(tn["exitTime"], "an exit time cannot be negative");
            // Without a "duration" the transition keeps its 0.25 second default. Zero is allowed;
            // only negative values are reported.
            if (auto d = AnimYaml::number(tn, "duration", ctx)) {
                if (*d < 0) ctx.error(tn["duration"], "a blend duration cannot be negative");
                t.duration = *d;
            }
            t.canTransitionToSelf =
                AnimYaml::boolean(tn, "canTransitionToSelf", ctx).value_or(false);
            // Tested only while `ok` holds. A transition whose one condition failed to parse also
            // has an empty list here, and this message would then mislead about a problem already
            // reported.
            if (ok && t.conditions.empty() && !t.exitTime) {
                ctx.error(tn,
                          "a transition needs conditions, an exit time or both (it would fire "
                          "every frame)");
                ok = false;
            }
            if (!ok) continue;
            // `from` is still -1 for an any-state transition and must not be used as an index; in
            // the other branch `ok` guarantees that it is valid.
            if (fromAny)
                layer.anyStateTransitions.push_back(std::move(t));
            else
                layer.states[from].transitions.push_back(std::move(t));
        }
    }

    // Each layer is built in a local and moved into the list once complete, so `layers.size()` is
    // the number of layers kept so far, which the default name and the base layer check rely on.
    void readLayers(const YAML::Node& root, std::vector<Asset_::Layer>& layers) {
        YAML::Node list = root["layers"];
        if (!list || !list.IsSequence() || list.size() == 0) {
            ctx.error(list ? list : root,
                      "a controller needs a list of \"layers\" with at least one layer");
            return;
        }
        for (const auto& ln : list) {
            if (!AnimYaml::expectMap(ln, ctx, "a layer")) continue;
            AnimYaml::checkKeys(ln, {"name", "weight", "default", "states", "transitions"}, ctx,
                                "a layer");
            Asset_::Layer layer;
            layer.name = AnimYaml::text(ln, "name", ctx).value_or("");
            // Unnamed layers are named by position: the first is "Base", the second "Layer 1", the
            // third "Layer 2".
            if (layer.name.empty())
                layer.name = layers.empty() ? "Base" : "Layer " + std::to_string(layers.size());
            if (auto w = AnimYaml::number(ln, "weight", ctx)) {
                if (*w < 0 || *w > 1)
                    ctx.error(ln["weight"], "a layer's weight lies between 0 and 1");
                layer.weight = Mathf::Clamp01(*w);
            }
            // Overrides whatever the file gives for the base layer, though a weight outside 0 to 1
            // has been reported by then all the same.
            if (layers.empty()) layer.weight = 1;
            // Remembered to tell whether `readStates` reported anything. A layer left with no
            // states is dropped, because each state name in its default and transitions would only
            // add another error.
            size_t before = ctx.errors().size();
            readStates(ln, layer);
            if (ctx.errors().size() > before && layer.states.empty()) continue;
            // An unknown name gives -1, already reported; `max` turns it into 0 so that the index
            // stays valid for the rest of the read. Without the key, `defaultState` stays 0, the
            // first state.
            if (ln["default"]) layer.defaultState = std::max(0, stateIndex(layer, ln, "default"));
            readTransitions(ln["transitions"], layer);
            layers.push_back(std::move(layer));
        }
    }
};

}  // namespace

// Gives the same words that `typeFromName` accepts, so messages use the file's own spelling. "?"
// is returned only for a value outside the enum.
const char* AnimationControllerAsset::typeName(ParameterType type) {
    switch (type) {
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Int:
            return "int";
        case ParameterType::Float:
            return "float";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// "int" is the only one of the type words that starts with a vowel.
std::string AnimationControllerAsset::withArticle(const std::string& typeName) {
    return (typeName == "int" ? "an " : "a ") + typeName;
}

// The index is the position in `parameters()`, the same numbering that conditions and speed
// parameters use; -1 if there is none.
int AnimationControllerAsset::findParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// A layer out of range gives -1 just like an unknown state, so the caller cannot tell the two
// apart from the result.
int AnimationControllerAsset::findState(int layer, const std::string& name) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// All or nothing: the caller gets a complete asset, or null with `error` filled in.
std::shared_ptr<AnimationControllerAsset> AnimationControllerAsset::load(
    const std::filesystem::path& file, const std::string& resourcePath, std::string& error) {
    // The path as messages show it: "Anim/PlayerController" with a .yaml file becomes
    // "resources/Anim/PlayerController.yaml".
    const std::string shown = "resources/" + resourcePath + file.extension().string();
    auto doc = YamlFile::read(file, shown, error);
    if (!doc) return nullptr;
    ParseContext ctx(shown);
    ctx.setFallbackLine(1);  // an empty file has no line of its own
    auto asset = std::make_shared<AnimationControllerAsset>();
    asset->file_ = shown;
    const YAML::Node& root = *doc;
    if (AnimYaml::expectMap(root, ctx, "an animation controller")) {
        AnimYaml::checkKeys(root, {"parameters", "layers"}, ctx, "a controller");
        // The reader writes straight into the new asset's vectors. Parameters have to come first,
        // as states and conditions look them up.
        Reader reader{ctx, asset->parameters_};
        reader.readParameters(root["parameters"]);
        reader.readLayers(root, asset->layers_);
    }
    // The one place that decides the outcome, which is why the reading code may record an error
    // and carry on with a placeholder. Returning null here releases the partly filled asset.
    if (ctx.failed()) {
        error = joinErrors(ctx);
        return nullptr;
    }
    return asset;
}

namespace {
// The lambda runs during static initialisation, which is what registers the loader; the constant
// exists only to make that happen, hence `maybe_unused`.
[[maybe_unused]] const bool registered = [] {
    // The explicit return type converts the result to the base `Asset` pointer that the loader
    // hands back.
    Resources::registerLoader<AnimationControllerAsset>(
        {".yaml"},
        [](const std::filesystem::path& file, const std::string& resourcePath,
           std::string& error) -> std::shared_ptr<Asset> {
            return AnimationControllerAsset::load(file, resourcePath, error);
        });
    return true;
}();
}  // namespace

}  // namespace engine
