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

std::shared_ptr<Asset> loadTemplate(const std::filesystem::path& file,
                                    const std::string& resourcePath, std::string& error) {
    // A template that contains itself, directly or not, would never end.
    static std::set<std::string> loading;
    if (loading.count(resourcePath)) {
        error = "template \"" + resourcePath + "\" contains itself";
        return nullptr;
    }
    std::string shown = "resources/" + resourcePath + file.extension().string();
    auto doc = YamlFile::read(file, shown, error);
    if (!doc) return nullptr;
    loading.insert(resourcePath);
    ParseContext ctx(shown);
    SpecParser parser(ctx);
    std::optional<EntitySpec> root;
    if (doc->IsMap())
        root = parser.parseEntity(*doc);
    else
        ctx.error(*doc, "a template file holds one entity (a map with a name)");
    loading.erase(resourcePath);
    if (root) parser.checkReferences({*root}, true);
    if (ctx.failed()) {
        error = ctx.firstError();
        return nullptr;
    }
    return std::make_shared<EntityTemplate>(std::move(*root));
}

[[maybe_unused]] const bool registered = [] {
    Resources::registerLoader<EntityTemplate>({".yaml"}, loadTemplate);
    return true;
}();

}  // namespace
}  // namespace engine
