/*
 * Turns a type and a path into a shared asset. loadAny checks the path, then under one recursive
 * lock tries the cache, picks the loader registered for the type, has locate search the roots for
 * a file and passes that file to the loader. Successful loads alone enter the cache, so a failed
 * path is tried afresh on the next call. A type's loader must be registered before its first load.
 */
#include "engine/data/Resources.h"

#include <mutex>
#include <system_error>

namespace engine {

namespace {
std::filesystem::path g_assetsRoot = TIPTOE_ASSETS_DIR;
std::vector<std::filesystem::path> g_extraRoots;
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> g_cache;
// Scene pieces are checked on several threads, and checking loads assets. A
// load holds the lock throughout (loaders are not thread-safe; a template's load
// loads what it uses on the same thread).
std::recursive_mutex g_loadLock;
}  // namespace

void Resources::setAssetsRoot(const std::filesystem::path& root) {
    std::lock_guard lock(g_loadLock);
    g_assetsRoot = root;
    // The keys don't include the root, so assets from the old folder would otherwise still be
    // returned for the same paths.
    g_cache.clear();
}
const std::filesystem::path& Resources::assetsRoot() {
    return g_assetsRoot;
}
void Resources::addResourceRoot(const std::filesystem::path& root) {
    g_extraRoots.push_back(root);
}

std::vector<std::filesystem::path> Resources::resourceRoots() {
    std::vector<std::filesystem::path> roots{g_assetsRoot / "resources"};
    roots.insert(roots.end(), g_extraRoots.begin(), g_extraRoots.end());
    return roots;
}

std::map<std::type_index, Resources::LoaderEntry>& Resources::loaders() {
    static std::map<std::type_index, LoaderEntry> all;
    return all;
}

std::string Resources::checkPath(const std::string& path) {
    if (path.empty()) return "empty resource path";
    // A colon in second place marks a Windows drive, as in "C:x".
    if (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'))
        return "resource path \"" + path +
               "\" is absolute; resource paths stay inside the assets folder";
    size_t start = 0;
    // The bound includes path.size() so that a trailing separator yields one more, empty part: for
    // "a/" start becomes 2, equal to the size, and the path is refused.
    while (start <= path.size()) {
        size_t slash = path.find_first_of("/\\", start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return "resource path \"" + path + "\" leaves the assets folder (\"..\")";
        if (part.empty() || part == ".") return "resource path \"" + path + "\" has an empty part";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return {};
}

std::optional<std::filesystem::path> Resources::locate(const std::string& path,
                                                       const std::vector<std::string>& extensions) {
    if (!checkPath(path).empty()) return std::nullopt;
    for (auto& root : resourceRoots())
        for (auto& ext : extensions) {
            // Roots are the outer loop, so a file in an earlier root wins whichever ending it has;
            // within one root the order of the registered endings decides.
            std::filesystem::path p = root / std::filesystem::u8path(path + ext);
            // With an error code, a location that can't be examined counts as absent instead of
            // throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
    return std::nullopt;
}

std::shared_ptr<Asset> Resources::loadAny(std::type_index type, const std::string& path,
                                          std::string& error) {
    error = checkPath(path);
    if (!error.empty()) return nullptr;
    auto key = std::make_pair(type, path);
    std::lock_guard lock(g_loadLock);
    if (auto it = g_cache.find(key); it != g_cache.end()) return it->second;
    auto lit = loaders().find(type);
    if (lit == loaders().end()) {
        error = "no loader for the kind of resource \"" + path + "\"";
        return nullptr;
    }
    auto file = locate(path, lit->second.extensions);
    if (!file) {
        error = "missing resource \"" + path + "\"";
        return nullptr;
    }
    auto asset = lit->second.load(*file, path, error);
    if (!asset) {
        // A loader may return null without giving a reason; this keeps the rule that a null result
        // comes with an error text.
        if (error.empty()) error = "resource \"" + path + "\" could not be read";
        return nullptr;
    }
    asset->setPath(path);
    g_cache[key] = asset;
    return asset;
}

// The holder can still call loadAny on its own thread because the mutex is recursive; loads on
// other threads wait until the returned lock is released.
std::unique_lock<std::recursive_mutex> Resources::holdLoads() {
    return std::unique_lock(g_loadLock);
}

void Resources::clearCache() {
    std::lock_guard lock(g_loadLock);
    g_cache.clear();
}

}  // namespace engine
