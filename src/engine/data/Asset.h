#pragma once
// Base of everything loaded from the assets folder by resource path (templates,
// clips, pictures, materials, animation controllers). `path` is the resource path.
#include <string>

namespace engine {

class Asset {
  public:
    virtual ~Asset() = default;
    const std::string& path() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

  private:
    std::string path_;
};

}  // namespace engine
