/*
 * Maps render textures to the GL targets behind them, keyed by address, while weak pointers tell
 * whether each texture still lives. Drawing goes through targetFor, showing through textureOf, and
 * endFrame frees what has expired.
 */
#include "engine/render/CameraTargets.h"

#include <string>

#include "engine/services/Log.h"

namespace engine {

RenderTarget* CameraTargets::targetFor(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
    Entry& e = entries_[texture.get()];
    // A new entry's weak pointer is empty, so it fails this test too and is filled in here.
    if (e.texture.lock() != texture) e = Entry{texture, nullptr};  // an address used again
    if (!e.target) {
        e.target = std::make_unique<RenderTarget>(texture->width(), texture->height(), true);
        // The invalid target stays in its entry, so the failure is logged once and not tried again
        // each frame.
        if (!e.target->valid())
            Log::error("a camera's picture of " + std::to_string(texture->width()) + " x " +
                       std::to_string(texture->height()) + " could not be made");
    }
    return e.target->valid() ? e.target.get() : nullptr;
}

unsigned CameraTargets::textureOf(const RenderTexture* texture) const {
    auto it = entries_.find(texture);
    if (it == entries_.end() || it->second.texture.expired() || !it->second.target ||
        !it->second.target->valid())
        return 0;
    return it->second.target->colourTexture();
}

void CameraTargets::endFrame() {
    std::erase_if(entries_, [](const auto& kv) { return kv.second.texture.expired(); });
}

}  // namespace engine
