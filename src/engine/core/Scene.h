#pragma once
#include <string>
#include <vector>

namespace engine {

class Entity;

// A loaded scene: a name and the root entities that belong to it. The world keeps
// one extra scene for entities that survive scene loads.
class Scene {
  public:
    Scene(std::string name, int handle, bool persistent)
        : name_(std::move(name)), handle_(handle), persistent_(persistent) {}
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool persistent() const { return persistent_; }

  private:
    std::string name_;
    int handle_;
    bool persistent_;
};

}  // namespace engine
