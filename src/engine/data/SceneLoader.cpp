/*
 * Turns a scene name into built entities in two steps, so that parsed specs can be reused. install
 * gives the world a callback that gets the specs from parseCached and returns a builder for them.
 * On a cache miss parse reads the file, has SceneText check it and records its settings. Specs and
 * settings sit in two static maps keyed by scene name, and clearCache empties only the first.
 */
#include "engine/data/SceneLoader.h"

#include <map>

#include "engine/data/Resources.h"
#include "engine/data/SceneText.h"
#include "engine/data/SpecBuilder.h"
#include "engine/core/World.h"
#include "engine/data/YamlFile.h"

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
    cache().clear();
}

bool SceneLoader::validName(const std::string& name) {
    // A NUL is refused too, since the system would end the file name there.
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." &&
           name != ".." && name.find('\0') == std::string::npos;
}

std::filesystem::path SceneLoader::fileOf(const std::string& name) {
    return Resources::assetsRoot() / "scenes" / std::filesystem::u8path(name + ".yaml");
}

bool SceneLoader::exists(const std::string& name) {
    std::error_code ec;
    return validName(name) && std::filesystem::is_regular_file(fileOf(name), ec);
}

std::shared_ptr<const std::vector<EntitySpec>> SceneLoader::parseCached(const std::string& name,
                                                                        std::string& error) {
    std::error_code ec;
    auto file = fileOf(name);
    // The stamps are taken before the file is read: if it changes in between, the entry keeps the
    // older stamp and the next call parses again.
    auto modified = std::filesystem::last_write_time(file, ec);
    auto size = std::filesystem::file_size(file, ec);
    // Size is compared as well because a quick edit can leave the timestamp equal. A file deleted
    // since the last load sets ec, so the cached specs are passed over and parse reports the
    // missing scene.
    if (auto it = cache().find(name);
        !ec && it != cache().end() && it->second.modified == modified && it->second.size == size)
        return it->second.specs;
    auto specs = parse(name, error);
    if (!specs) return nullptr;
    // Builders handed out earlier share these specs, so they stay valid when the entry is replaced
    // or the cache cleared.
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
    auto text = YamlFile::readText(fileOf(name), shown, error);
    if (!text) return std::nullopt;
    auto parsed = SceneText::parse(*text, shown, error);
    if (!parsed) return std::nullopt;
    // Reached only on success, so a broken file leaves the last good settings in place. A cache
    // hit doesn't come here; settings then returns what an earlier parse stored.
    settingsByScene()[name] = parsed->settings;
    return std::move(parsed->roots);
}

YAML::Node SceneLoader::settings(const std::string& name) {
    auto it = settingsByScene().find(name);
    return it == settingsByScene().end() ? YAML::Node() : it->second;
}

void SceneLoader::install(World& world) {
    world.setSceneSource(
        [](const std::string& name, std::string& error) -> SceneBuilder {
            // Reading happens now, so errors reach the caller at once; building waits until the
            // builder is called, and its captured pointer keeps the specs alive until then.
            auto specs = parseCached(name, error);
            if (!specs) return {};
            return [specs](World& w) { SpecBuilder::buildScene(w, *specs); };
        },
        exists);
}

}  // namespace engine
