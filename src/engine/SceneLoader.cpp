/*
 * Turns a scene name into a builder that fills a World. The name is checked and mapped to a file,
 * the file is parsed into entity specs, and the specs are cached with the file's time and size.
 * Parsing also stores the scene's settings node in a separate map, which settings() reads, so a
 * scene has to be parsed before its settings can be asked for. install() hands this path to the
 * world as its scene source.
 */
#include "engine/SceneLoader.h"

#include <map>

#include "engine/Resources.h"
#include "engine/SpecBuilder.h"
#include "engine/SpecParser.h"
#include "engine/World.h"
#include "engine/YamlFile.h"

namespace engine {

namespace {
std::map<std::string, YAML::Node>& settingsByScene() {
    static std::map<std::string, YAML::Node> all;
    return all;
}

// Parsed scenes, kept while their file is unchanged: reading YAML is most of a
// load's cost, and levels are reloaded on every retry.
struct CachedScene {
    std::filesystem::file_time_type modified;
    std::uintmax_t size;
    std::shared_ptr<const std::vector<EntitySpec>> specs;
};
std::map<std::string, CachedScene>& cache() {
    static std::map<std::string, CachedScene> all;
    return all;
}
}  // namespace

void SceneLoader::clearCache() {
    // Drops the specs only; stored settings remain, and builders already handed out keep their
    // specs alive through their own shared pointer.
    cache().clear();
}

bool SceneLoader::validName(const std::string& name) {
    // The name must stay a single path component: "level.1" passes, while "a/b", ".." and a name
    // with an embedded NUL do not.
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." &&
           name != ".." && name.find('\0') == std::string::npos;
}

std::filesystem::path SceneLoader::fileOf(const std::string& name) {
    return Resources::assetsRoot() / "scenes" / std::filesystem::u8path(name + ".yaml");
}

bool SceneLoader::exists(const std::string& name) {
    std::error_code ec;
    // The name is checked first, so a bad one never reaches the file system; with the error code,
    // a failed query gives false instead of throwing.
    return validName(name) && std::filesystem::is_regular_file(fileOf(name), ec);
}

std::shared_ptr<const std::vector<EntitySpec>> SceneLoader::parseCached(const std::string& name,
                                                                        std::string& error) {
    std::error_code ec;
    auto file = fileOf(name);
    // Taken before parsing: if the file changes in the meantime, the entry carries the old stamp
    // and the next load parses again.
    auto modified = std::filesystem::last_write_time(file, ec);
    auto size = std::filesystem::file_size(file, ec);
    if (auto it = cache().find(name);
        !ec && it != cache().end() && it->second.modified == modified && it->second.size == size)
        return it->second.specs;
    auto specs = parse(name, error);
    // Failures are not cached, so the next request reads the file afresh.
    if (!specs) return nullptr;
    auto shared = std::make_shared<const std::vector<EntitySpec>>(std::move(*specs));
    if (!ec) cache()[name] = {modified, size, shared};
    return shared;
}

std::optional<std::vector<EntitySpec>> SceneLoader::parse(const std::string& name,
                                                          std::string& error) {
    if (!exists(name)) {
        error = "no scene \"" + name + "\"";
        return std::nullopt;
    }
    std::string shown = "scenes/" + name + ".yaml";
    auto doc = YamlFile::read(fileOf(name), shown, error);
    if (!doc) return std::nullopt;
    ParseContext ctx(shown);
    std::vector<EntitySpec> roots;
    if (!doc->IsMap()) {
        ctx.error(*doc, "a scene file is a map with \"entities\" (and optional \"settings\")");
    } else {
        for (const auto& kv : *doc) {
            const std::string key = kv.first.Scalar();
            if (key != "entities" && key != "settings")
                ctx.error(kv.first, "unknown scene key \"" + key + "\"");
        }
        SpecParser parser(ctx);
        // A scene without "entities" is valid and gives an empty list.
        if ((*doc)["entities"]) roots = parser.parseList((*doc)["entities"]);
        // References are checked only once the specs themselves parsed without error.
        if (!ctx.failed()) parser.checkReferences(roots, false);
        // The node itself (not a clone) keeps its line marks for the readers' messages.
        if (!ctx.failed())
            settingsByScene()[name] = (*doc)["settings"] ? (*doc)["settings"] : YAML::Node();
    }
    if (ctx.failed()) {
        error = ctx.firstError();
        return std::nullopt;
    }
    return roots;
}

YAML::Node SceneLoader::settings(const std::string& name) {
    auto it = settingsByScene().find(name);
    return it == settingsByScene().end() ? YAML::Node() : it->second;
}

void SceneLoader::install(World& world) {
    world.setSceneSource(
        [](const std::string& name, std::string& error) -> SceneBuilder {
            auto specs = parseCached(name, error);
            if (!specs) return {};
            // The builder shares ownership of the specs, so it still works after the cache entry
            // is replaced or cleared.
            return [specs](World& w) { SpecBuilder::buildScene(w, *specs); };
        },
        exists);
}

}  // namespace engine
