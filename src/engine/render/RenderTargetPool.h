#pragma once
// Temporary render targets for cameras and image effects, reused from frame to
// frame: get() hands out a free target of that size (making one if needed),
// release() returns it. Targets left unused for a while are freed.
#include <memory>
#include <vector>

#include "engine/render/RenderTarget.h"

namespace engine {

class RenderTargetPool {
  public:
    // A target (with a depth and stencil buffer unless `withDepth` is false);
    // stays yours until release().
    RenderTarget* get(int width, int height, bool withDepth = true);
    void release(RenderTarget* target);
    // Once per drawn frame: frees targets unused for `keepFrames` frames.
    void endFrame(int keepFrames = 120);
    size_t size() const { return entries_.size(); }
    size_t inUse() const;
    void clear() { entries_.clear(); }

  private:
    struct Entry {
        std::unique_ptr<RenderTarget> target;
        bool used = false;
        long lastUsed = 0;
    };
    std::vector<Entry> entries_;
    long frame_ = 0;
};

}  // namespace engine
