#pragma once
// Resources by path: "UI/Canvas", "Music/Sound/collect", ... looked up without
// their file ending under the assets folder's resources/ (and the build's
// generated resources). Paths that leave the folder ("..", absolute) are refused.
// Loaded assets are cached per type and path.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/data/ResourceRequest.h"

namespace engine {

class Resources {
  public:
    using Loader = std::function<std::shared_ptr<Asset>(
        const std::filesystem::path& file, const std::string& resourcePath, std::string& error)>;

    // The assets folder (holding scenes/, resources/ and settings.yaml) and extra
    // resource folders searched after it.
    static void setAssetsRoot(const std::filesystem::path& root);
    static const std::filesystem::path& assetsRoot();
    static void addResourceRoot(const std::filesystem::path& root);
    static std::vector<std::filesystem::path> resourceRoots();

    // Registers how assets of type T are read, by file ending (".yaml", ".wav", ...).
    template <typename T>
    static void registerLoader(std::vector<std::string> extensions, Loader loader) {
        loaders()[typeid(T)] = {std::move(extensions), std::move(loader)};
    }

    // Loads (or returns the cached) asset; empty with `error` set on failure.
    template <typename T>
    static std::shared_ptr<T> load(const std::string& path, std::string* error = nullptr) {
        std::string err;
        auto a = loadAny(typeid(T), path, err);
        auto t = std::dynamic_pointer_cast<T>(a);
        if (!t && err.empty()) err = "resource \"" + path + "\" has the wrong kind";
        if (error) *error = err;
        return t;
    }
    // Starts an asynchronous load; poll the request once per frame.
    template <typename T>
    static std::shared_ptr<ResourceRequest> loadAsync(const std::string& path) {
        return std::make_shared<ResourceRequest>(typeid(T), path);
    }
    static std::shared_ptr<Asset> loadAny(std::type_index type, const std::string& path,
                                          std::string& error);

    // Checks a resource path: relative, no "..", no empty parts. Error text or empty.
    static std::string checkPath(const std::string& path);
    // Finds the file of a resource path with one of the endings; nullopt if none.
    static std::optional<std::filesystem::path> locate(const std::string& path,
                                                       const std::vector<std::string>& extensions);
    static void clearCache();
    // Holds the lock every load holds, for work that loads on its own behalf
    // (template variants); taken before any lock of the asset's own.
    static std::unique_lock<std::recursive_mutex> holdLoads();

  private:
    struct LoaderEntry {
        std::vector<std::string> extensions;
        Loader load;
    };
    static std::map<std::type_index, LoaderEntry>& loaders();
};

}  // namespace engine
