#pragma once
// Project-wide settings from assets/settings.yaml: the known tags, layer names,
// the fixed step and the start-up scene.
#include <map>
#include <optional>
#include <set>
#include <string>

namespace engine {

class ProjectSettings {
  public:
    static ProjectSettings& instance();
    // Reads the file; returns an error text ("file:line: ...") or empty.
    std::string load(const std::string& file);

    bool hasTag(const std::string& tag) const { return tags_.count(tag) > 0; }
    std::optional<int> layer(const std::string& name) const;
    std::string layerName(int layer) const;
    // A mask of the named layers; unknown names are reported and ignored.
    unsigned layerMask(std::initializer_list<const char*> names) const;
    static constexpr float kMinFixedStep = 0.001f, kMaxFixedStep = 0.1f;
    float fixedStep() const { return fixedStep_; }
    const std::string& startScene() const { return startScene_; }
    // Where the start scene was named, "assets/settings.yaml:4"; the file alone when
    // the default is used.
    std::string startScenePlace() const {
        return startSceneLine_ ? file_ + ":" + std::to_string(startSceneLine_) : file_;
    }

  private:
    std::set<std::string> tags_{"Untagged"};
    std::map<std::string, int> layers_{{"Default", 0}};
    float fixedStep_ = 0.02f;
    std::string startScene_ = "Start";
    std::string file_ = "settings.yaml";
    int startSceneLine_ = 0;
};

}  // namespace engine
