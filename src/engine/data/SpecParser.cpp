/*
 * Turns the YAML of entity lists into EntitySpec trees, checking names, types and values on the
 * way. parseList calls parseEntity for each item, which reads the header, transform, components
 * and overrides and then goes back to parseList for the children, so one call covers a whole tree.
 * Errors go to the shared ParseContext and reading mostly carries on past them, so one run can
 * report several, while an entity with an error is left out of the result. References between
 * entities need the finished list, so checkReferences has to run after parseList, on the same
 * context.
 */
#include "engine/data/SpecParser.h"

#include <string_view>
#include <unordered_map>

#include "engine/data/EntityTemplate.h"
#include "engine/reflection/FieldTraits.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/reflection/TypeRegistry.h"

namespace engine {

namespace {
// A key that parseEntity reads but this set lacks would be refused as unknown, so a new key has to
// be added in both places.
const std::set<std::string> kEntityKeys = {"name",     "tag",      "layer",    "active",
                                           "position", "euler",    "scale",    "components",
                                           "children", "template", "overrides", "with"};

const EntitySpec* findChild(const EntitySpec& parent, const std::string& name);

// Children as built: a template instance has its template's children first.
std::vector<const EntitySpec*> childrenOf(const EntitySpec& spec) {
    // The pointers lead into the spec and into the template it holds, so they are good only while
    // both stay alive and unchanged.
    std::vector<const EntitySpec*> out;
    if (spec.instanceOf)
        for (auto& c : spec.instanceOf->root().children) out.push_back(&c);
    for (auto& c : spec.children) out.push_back(&c);
    return out;
}

// The first match wins. Since childrenOf puts the template's children first, one of them hides a
// child of the same name that the instance adds.
const EntitySpec* findChild(const EntitySpec& parent, const std::string& name) {
    for (const EntitySpec* c : childrenOf(parent))
        if (c->name == name) return c;
    return nullptr;
}

// Takes one name per step: "Arm/Hand" looks for Arm below `at`, then for Hand below Arm, and a
// missing name ends the walk with nullptr. An empty path gives `at` itself, and a trailing slash
// adds no step, so "Arm/" finds the same as "Arm".
const EntitySpec* descend(const EntitySpec* at, const std::string& path) {
    size_t start = 0;
    while (at && start < path.size()) {
        size_t slash = path.find('/', start);
        at = findChild(*at, path.substr(start, slash == std::string::npos ? std::string::npos
                                                                          : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}
}  // namespace

// In template scope the path starts below the first root, which "." or an empty path names
// directly. In a scene the first segment names a root: for "Robot/Arm", Robot is matched among the
// roots and "Arm" is left to descend.
const EntitySpec* SpecParser::find(const std::vector<EntitySpec>& roots, const std::string& path,
                                   bool templateScope) {
    if (templateScope) {
        if (roots.empty()) return nullptr;
        if (path == "." || path.empty()) return &roots.front();
        return descend(&roots.front(), path);
    }
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    // The first root with the name decides. If the rest of the path is missing below it, a later
    // root of the same name is not tried.
    for (auto& r : roots)
        if (r.name == first)
            return slash == std::string::npos ? &r : descend(&r, path.substr(slash + 1));
    return nullptr;
}

// The entity's own list comes first, then its overrides, then the template's root. That last step
// recurses, so a template whose root is itself an instance is followed further down.
bool SpecParser::hasComponent(const EntitySpec& spec, std::type_index type) {
    for (auto& c : spec.components)
        if (c.record->isA(type)) return true;
    // parseOverrides accepts a type that the template part does not list, so overrides have to be
    // searched too. Those with a child path concern another entity and are passed over.
    for (auto& o : spec.overrides)
        if (o.childPath.empty() && o.component.record->isA(type)) return true;
    return spec.instanceOf && hasComponent(spec.instanceOf->root(), type);
}

// An entity that fails is skipped and the rest are still read, so the result can be shorter than
// the list. The failure shows only in the context's errors.
std::vector<EntitySpec> SpecParser::parseList(const YAML::Node& list) {
    std::vector<EntitySpec> out;
    if (!list.IsSequence()) {
        ctx_.error(list, "expected a list of entities");
        return out;
    }
    for (const auto& node : list)
        if (auto spec = parseEntity(node)) out.push_back(std::move(*spec));
    return out;
}

// A template that cannot be loaded or varied ends the parse at once, because the name and the
// overrides depend on it. Other errors only clear `ok`, so the remaining keys still get checked
// before nullopt is returned.
std::optional<EntitySpec> SpecParser::parseEntity(const YAML::Node& node) {
    if (!node.IsMap()) {
        ctx_.error(node, "expected an entity (a map with a name)");
        return std::nullopt;
    }
    EntitySpec spec;
    spec.line = ParseContext::lineOf(node);
    ctx_.setFallbackLine(spec.line);
    bool ok = true;
    for (const auto& kv : node)
        if (!kEntityKeys.count(kv.first.Scalar())) {
            ctx_.error(kv.first, "unknown entity key \"" + kv.first.Scalar() + "\"");
            ok = false;
        }
    if (node["template"]) {
        std::string err;
        const YAML::Node& t = node["template"];
        spec.instanceOf =
            t.IsScalar() ? Resources::load<EntityTemplate>(t.Scalar(), &err) : nullptr;
        if (!spec.instanceOf) {
            ctx_.error(t, t.IsScalar() ? err : "expected a template path");
            return std::nullopt;
        }
        // The variant replaces the loaded template here, before the name is taken from it, so that
        // the name, the overrides and later path lookups all see the tree with this instance's
        // values.
        if (const YAML::Node& w = node["with"]) {
            spec.instanceOf = spec.instanceOf->variant(w, ctx_);
            if (!spec.instanceOf) return std::nullopt;
        }
        spec.name = spec.instanceOf->root().name;
    }
    if (const YAML::Node& n = node["name"]) {
        if (n.IsScalar())
            spec.name = n.Scalar();
        else
            ok = (ctx_.error(n, "expected a name"), false);
    } else if (!spec.instanceOf) {
        ctx_.error(node, "entity without a name");
        ok = false;
    }
    if (const YAML::Node& n = node["tag"]) {
        if (!n.IsScalar())
            ok = (ctx_.error(n, "expected a tag"), false);
        else if (!ProjectSettings::instance().hasTag(n.Scalar()))
            ok =
                (ctx_.error(n, "unknown tag \"" + n.Scalar() + "\" (not in settings.yaml)"), false);
        else
            spec.tag = n.Scalar();
    }
    // A whole number from 0 to 31 is the layer's index; any other scalar is looked up as a layer
    // name. So 40 is accepted only if the settings have a layer called "40".
    if (const YAML::Node& n = node["layer"]) {
        if (auto l = YamlRead::whole(n); l && *l >= 0 && *l <= 31)
            spec.layer = *l;
        else if (n.IsScalar() && ProjectSettings::instance().layer(n.Scalar()))
            spec.layer = *ProjectSettings::instance().layer(n.Scalar());
        else
            ok = (ctx_.error(n, "unknown layer " + YamlRead::describe(n)), false);
    }
    if (const YAML::Node& n = node["active"]) {
        bool b;
        // decode reports a bad value through its return value, where as<bool>() would throw.
        if (n.IsScalar() && YAML::convert<bool>::decode(n, b))
            spec.active = b;
        else
            ok = (ctx_.error(n, "expected true or false for active"), false);
    }
    // The call stands before `&& ok` on purpose: the other way round, an earlier error would skip
    // the call and its messages would be lost.
    ok = parseTransform(node, spec) && ok;
    if (const YAML::Node& n = node["components"]) ok = parseComponents(n, spec.components) && ok;
    // An instance's "with" was dealt with above. Without this test, the key on an entity that has
    // no template would be ignored silently.
    if (node["with"] && !spec.instanceOf)
        ok = (ctx_.error(node["with"], "\"with\" sets the parameters of a template"), false);
    if (const YAML::Node& n = node["overrides"]) {
        if (!spec.instanceOf)
            ok = (ctx_.error(n, "overrides need a template"), false);
        else
            ok = parseOverrides(n, spec) && ok;
    }
    if (const YAML::Node& n = node["children"]) {
        // parseList leaves bad children out without saying so in its result, so the error count
        // before and after shows whether one failed. A failed child fails its parent as well.
        auto before = ctx_.errors().size();
        spec.children = parseList(n);
        ok = ok && ctx_.errors().size() == before;
    }
    if (!ok) return std::nullopt;
    return spec;
}

// The rule asks for fields by name and answers with an empty string or the problem. If an override
// sets only `max` to 2 and the template's component has `min` 5, the rule sees 5 and 2 together.
bool SpecParser::passesCheck(const ComponentSpec& spec, const ComponentSpec* under,
                             const YAML::Node& at) {
    const TypeRecord::Check& check = spec.record->check();
    if (!check) return true;
    // A value that was not read as a single number gives nullopt here, just like a field that is
    // not mentioned.
    auto numberIn = [](const ComponentSpec* c, const std::string& name) -> std::optional<float> {
        if (!c) return std::nullopt;
        std::optional<float> found;
        for (const ValueSpec& v : c->values)  // the last mention of a field wins
            if (v.field->name == name) found = v.number;
        return found;
    };
    std::string problem = check([&](const std::string& name) {
        if (auto v = numberIn(&spec, name)) return v;
        return numberIn(under, name);
    });
    if (problem.empty()) return true;
    ctx_.error(at, spec.record->name() + ": " + problem);
    return false;
}

// A key that is absent leaves its optional empty, which keeps "not given" apart from a value of
// zero.
bool SpecParser::parseTransform(const YAML::Node& node, EntitySpec& spec) {
    bool ok = true;
    auto vec = [&](const char* key, std::optional<Vec3>& out) {
        if (const YAML::Node& n = node[key]) {
            if (auto f = YamlRead::numbers(n, 3, 3))
                out = Vec3{(*f)[0], (*f)[1], (*f)[2]};
            else
                ok = (ctx_.error(n, std::string("expected a list of 3 numbers for ") + key +
                                        ", found " + YamlRead::describe(n)),
                      false);
        }
    };
    vec("position", spec.position);
    vec("scale", spec.scale);
    // The spec stores a rotation as a quaternion, so the angles are read into a local first and
    // converted only if they were given and valid.
    std::optional<Vec3> euler;
    vec("euler", euler);
    if (euler) spec.rotation = Quat::euler(*euler);
    return ok;
}

bool SpecParser::parseComponents(const YAML::Node& list, std::vector<ComponentSpec>& out) {
    if (!list.IsSequence()) {
        ctx_.error(list, "expected a list of components");
        return false;
    }
    bool ok = true;
    for (const auto& c : list) {
        // An item that is not a map gets a default Node, which counts as defined but null, so it
        // is the scalar test below that refuses it.
        const YAML::Node& type = c.IsMap() ? c["type"] : YAML::Node();
        if (!type || !type.IsScalar()) {
            ctx_.error(c, "a component needs a type");
            ok = false;
            continue;
        }
        const TypeRecord* record = TypeRegistry::instance().find(type.Scalar());
        if (!record || !record->creatable()) {
            ctx_.error(type, "unknown component \"" + type.Scalar() + "\"");
            ok = false;
            continue;
        }
        if (auto spec = parseComponentFields(*record, c, type, true))
            out.push_back(std::move(*spec));
        else
            ok = false;
    }
    return ok;
}

// `skipTypeKey` tells the two callers apart. It is true for an item of a components list, where
// "type" sits among the fields and required fields must be present. It is false for an override,
// whose map holds fields only and may leave out any of them. `at` supplies the line stored in the
// spec.
std::optional<ComponentSpec> SpecParser::parseComponentFields(const TypeRecord& record,
                                                              const YAML::Node& map,
                                                              const YAML::Node& at,
                                                              bool skipTypeKey) {
    ComponentSpec spec;
    spec.record = &record;
    spec.file = ctx_.fileName();
    spec.line = ParseContext::lineOf(at);
    bool ok = true;
    if (!map.IsMap()) {
        ctx_.error(map, "expected the fields of " + record.name() + " as a map");
        return std::nullopt;
    }
    for (const auto& kv : map) {
        const std::string key = kv.first.Scalar();
        if (skipTypeKey && key == "type") continue;
        const TypeRecord::Field* field = record.findField(key);
        if (!field) {
            ctx_.error(kv.first, "unknown field \"" + key + "\" of " + record.name());
            ok = false;
            continue;
        }
        // The field's parser may or may not report its own error. The count taken here tells
        // which, so the general message is added only if it was silent, and the field's name goes
        // only onto messages written since.
        auto before = ctx_.errors().size();
        auto apply = field->parse(kv.second, ctx_);
        if (!apply) {
            if (ctx_.errors().size() == before)
                ctx_.error(kv.second, "bad value for " + record.name() + "." + key);
            // Name the field in the message that the value parser wrote.
            ctx_.annotateSince(before, " (field " + record.name() + "." + key + ")");
            ok = false;
            continue;
        }
        // Kept beside the parsed value because passesCheck compares plain numbers; a list or a map
        // leaves it empty.
        std::optional<float> number;
        if (kv.second.IsScalar()) number = YamlRead::number(kv.second);
        spec.values.push_back({field, std::move(*apply), number});
    }
    // Overrides change a few fields; a listed component must give its required ones.
    if (skipTypeKey)
        for (const std::string& name : record.fieldNames())
            if (record.findField(name)->required && !map[name]) {
                ctx_.error(at, record.name() + " needs the field \"" + name + "\"");
                ok = false;
            }
    // Returning here keeps the cross-field rule from judging a component of which some fields
    // failed to parse.
    if (!ok) return std::nullopt;
    // A listed component is checked here; an override once it is merged with the
    // template's values (parseOverrides).
    if (skipTypeKey && !passesCheck(spec, nullptr, at)) return std::nullopt;
    return spec;
}

bool SpecParser::parseOverrides(const YAML::Node& map, EntitySpec& spec) {
    if (!map.IsMap()) {
        ctx_.error(map, "expected overrides as a map of \"Child/Component\" to fields");
        return false;
    }
    bool ok = true;
    // find() wants a list of roots, so the template's root is copied into a list of one. Pointers
    // found below may lead into this copy and must not outlive the call.
    std::vector<EntitySpec> templateRoot{spec.instanceOf->root()};
    for (const auto& kv : map) {
        const std::string key = kv.first.Scalar();
        // The last slash separates the component: "Arm/Hand/Light" gives the child path "Arm/Hand"
        // and the type "Light", while "Light" alone aims at the instance's root.
        auto slash = key.rfind('/');
        std::string childPath = slash == std::string::npos ? "" : key.substr(0, slash);
        std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
        const TypeRecord* record = TypeRegistry::instance().find(typeName);
        if (!record || !record->creatable()) {
            ctx_.error(kv.first,
                       "unknown component \"" + typeName + "\" in override \"" + key + "\"");
            ok = false;
            continue;
        }
        // The search covers the template's tree only, so an override cannot name a child that this
        // instance adds under "children".
        if (!childPath.empty() && !find(templateRoot, childPath, true)) {
            ctx_.error(kv.first, "override names \"" + childPath + "\", which the template \"" +
                                     spec.instanceOf->path() + "\" does not have");
            ok = false;
            continue;
        }
        auto c = parseComponentFields(*record, kv.second, kv.first, false);
        if (c) {
            const EntitySpec* part =
                childPath.empty() ? &templateRoot.front() : find(templateRoot, childPath, true);
            // Stays null if the part does not list this type, and the rule then sees the
            // override's values alone. If the part lists it more than once, the last one supplies
            // the fallback values.
            const ComponentSpec* under = nullptr;
            if (part)
                for (const ComponentSpec& own : part->components)
                    if (own.record == record) under = &own;
            if (!passesCheck(*c, under, kv.first)) c.reset();
        }
        if (c)
            spec.overrides.push_back({childPath, std::move(*c)});
        else
            ok = false;
    }
    return ok;
}

void SpecParser::checkReferences(const std::vector<EntitySpec>& roots, bool templateScope) {
    // A scene's roots by name (the first of each name, as find() sees them): a
    // long list with many references would otherwise be searched once per reference.
    std::unordered_map<std::string_view, const EntitySpec*> rootByName;
    // The map's keys are views of the names inside `roots`, so the list must not change while the
    // map is in use.
    if (!templateScope && !ctx_.refChecks().empty()) {
        rootByName.reserve(roots.size());
        // emplace leaves an existing entry alone, which is what makes the first root of a name
        // win.
        for (auto& r : roots) rootByName.emplace(r.name, &r);
    }
    auto lookUp = [&](const std::string& path) -> const EntitySpec* {
        if (templateScope) return find(roots, path, true);
        size_t slash = path.find('/');
        auto it = rootByName.find(std::string_view(path).substr(0, slash));
        if (it == rootByName.end()) return nullptr;
        return slash == std::string::npos ? it->second
                                          : descend(it->second, path.substr(slash + 1));
    };
    // A check without a component asks only that the entity exists. Each failure is reported at
    // the line recorded with the check, as the YAML node is no longer at hand.
    for (auto& check : ctx_.refChecks()) {
        const EntitySpec* target = lookUp(check.path);
        if (!target) {
            ctx_.errorAtLine(check.line,
                             "reference to nothing: no entity \"" + check.path + "\" in this file");
        } else if (check.component && !hasComponent(*target, *check.component)) {
            ctx_.errorAtLine(check.line,
                             "entity \"" + check.path + "\" has no " + check.componentName);
        }
    }
}

}  // namespace engine
