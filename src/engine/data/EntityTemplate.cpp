/*
 * Loads template files and parses their parameter variants. Both loadTemplate and variant go
 * through parseText, which reads the YAML, takes out the declarations, substitutes the values and
 * has SpecParser turn the map into an EntitySpec. The first passes no values and gets the declared
 * defaults; the second parses the kept text again with an instance's values and stores the result
 * under their key.
 */
#include "engine/data/EntityTemplate.h"

#include <set>

#include "engine/data/Resources.h"
#include "engine/data/SpecBuilder.h"
#include "engine/data/SpecParser.h"
#include "engine/data/YamlFile.h"

namespace engine {

Entity* EntityTemplate::instantiate(World& world, Transform* parent) const {
    return SpecBuilder::instantiate(world, *this, parent);
}

namespace {

// A template that contains itself, directly or not, would never end. Loads hold
// the resource lock, so one set serves every thread.
std::set<std::string>& loading() {
    static std::set<std::string> names;
    return names;
}

// Parses a template's text with `values` put in place of its parameters (the
// declared defaults when null). The declarations are returned in `declared`.
std::optional<EntitySpec> parseText(const std::string& text, const std::string& shown,
                                    const std::string& resourcePath,
                                    const TemplateParameters* values, TemplateParameters& declared,
                                    std::string& error) {
    // A name is in the set only while its entity is being parsed, so finding it here means a
    // nested load came back round: with A holding B and B holding A, the second A is refused
    // instead of recursing.
    if (loading().count(resourcePath)) {
        error = "template \"" + resourcePath + "\" contains itself";
        return std::nullopt;
    }
    auto doc = YamlFile::parse(text, shown, error);
    if (!doc) return std::nullopt;
    ParseContext ctx(shown);
    std::optional<EntitySpec> root;
    if (!doc->IsMap()) {
        ctx.error(*doc, "a template file holds one entity (a map with a name)");
    } else {
        if (const YAML::Node decl = (*doc)["parameters"]) {
            declared.declare(decl, ctx);
            // The declarations leave the document first, so neither substitution nor SpecParser
            // meets them as part of the entity.
            doc->remove("parameters");
        }
        const TemplateParameters& params = values ? *values : declared;
        if (!ctx.failed() && (params.empty() || params.substitute(*doc, ctx))) {
            loading().insert(resourcePath);
            SpecParser parser(ctx);
            root = parser.parseEntity(*doc);
            loading().erase(resourcePath);
            // Reference errors also land in ctx, so this has to run before the failed() test
            // below, which then discards the parsed root.
            if (root) parser.checkReferences({*root}, true);
        }
    }
    if (ctx.failed()) {
        error = ctx.firstError();
        return std::nullopt;
    }
    return root;
}

std::shared_ptr<Asset> loadTemplate(const std::filesystem::path& file,
                                    const std::string& resourcePath, std::string& error) {
    std::string shown = "resources/" + resourcePath + file.extension().string();
    auto text = YamlFile::readText(file, shown, error);
    if (!text) return nullptr;
    TemplateParameters declared;
    auto root = parseText(*text, shown, resourcePath, nullptr, declared, error);
    if (!root) return nullptr;
    // With no parameters declared, variant refuses every request, so the text need not be kept.
    if (declared.empty()) return std::make_shared<EntityTemplate>(std::move(*root));
    return std::make_shared<EntityTemplate>(std::move(*root), std::move(declared), std::move(*text),
                                            shown);
}

[[maybe_unused]] const bool registered = [] {
    Resources::registerLoader<EntityTemplate>({".yaml"}, loadTemplate);
    return true;
}();

}  // namespace

std::shared_ptr<const EntityTemplate> EntityTemplate::variant(const YAML::Node& with,
                                                              ParseContext& ctx) const {
    if (parameters_.empty()) {
        ctx.error(with, "the template \"" + path() + "\" has no parameters to set");
        return nullptr;
    }
    // Variants are loads: they take the resource lock before anything else, as a
    // load that meets an instance of this template does.
    auto lock = Resources::holdLoads();
    TemplateParameters values;
    if (!parameters_.with(with, path(), ctx, values)) return nullptr;
    std::string key = values.key();
    // Only successful parses are stored. A set of values that fails is parsed again for the next
    // instance using it, and the error is then reported at that instance's own map.
    if (auto it = variants_.find(key); it != variants_.end()) return it->second;
    std::string error;
    TemplateParameters declared;
    auto root = parseText(text_, shownName_, path(), &values, declared, error);
    if (!root) {
        ctx.error(with, "the template \"" + path() + "\" with these values: " + error);
        return nullptr;
    }
    // A variant is made without parameters or text, so its values are final: calling variant on it
    // reports an error. It carries the path of the template it came from, so path() does not tell
    // the two apart.
    auto made = std::make_shared<EntityTemplate>(std::move(*root));
    made->setPath(path());
    variants_[key] = made;
    return made;
}

}  // namespace engine
