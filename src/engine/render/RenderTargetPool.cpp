/*
 * Lends out render targets by size and depth, and frees those left idle. The entries own the
 * targets through pointers, so a borrowed target keeps its address when the list grows.
 */
#include "engine/render/RenderTargetPool.h"

#include <algorithm>

namespace engine {

RenderTarget* RenderTargetPool::get(int width, int height, bool withDepth) {
    for (Entry& e : entries_)
        if (!e.used && e.target->width() == width && e.target->height() == height &&
            e.target->hasDepth() == withDepth) {
            e.used = true;
            e.lastUsed = frame_;
            return e.target.get();
        }
    entries_.push_back({std::make_unique<RenderTarget>(width, height, withDepth), true, frame_});
    return entries_.back().target.get();
}

void RenderTargetPool::release(RenderTarget* target) {
    for (Entry& e : entries_)
        if (e.target.get() == target) {
            e.used = false;
            e.lastUsed = frame_;
        }
}

void RenderTargetPool::endFrame(int keepFrames) {
    ++frame_;
    // Targets in use are kept however old. With keepFrames 120, one last used at frame 10 survives
    // frame 130 and goes at 131.
    std::erase_if(entries_,
                  [&](const Entry& e) { return !e.used && frame_ - e.lastUsed > keepFrames; });
}

size_t RenderTargetPool::inUse() const {
    return size_t(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.used; }));
}

}  // namespace engine
