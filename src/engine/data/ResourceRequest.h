#pragma once
// An asynchronous resource load: started now, completed on a later frame, so a
// caller that waits for it never gets its asset within the call that asked.
#include <memory>
#include <string>
#include <typeindex>

#include "engine/data/Asset.h"

namespace engine {

class ResourceRequest {
  public:
    ResourceRequest(std::type_index type, std::string path);
    // True once the load has completed; the load itself runs on the first poll
    // in a frame after the one that started the request.
    bool poll();
    bool done() const { return done_; }
    const std::shared_ptr<Asset>& asset() const { return asset_; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

  private:
    std::type_index type_;
    std::string path_;
    long startFrame_;
    bool done_ = false;
    std::shared_ptr<Asset> asset_;
    std::string error_;
};

}  // namespace engine
