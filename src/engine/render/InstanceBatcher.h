#pragma once
// Draws items as instanced batches: a run of consecutive items with one mesh and
// face state (and, for the coloured pass, one picture and tiling) is one draw
// call. The per-instance values of a whole pass are uploaded in one buffer.
#include <vector>

#include "engine/render/DrawItem.h"

namespace engine {

class Shader;

class InstanceBatcher {
  public:
    // The coloured pass's programs: `plain` for batches of the plain picture `white`,
    // `textured` for the others (each may be null when no batch needs it).
    struct Programs {
        Shader* plain = nullptr;
        Shader* textured = nullptr;
        unsigned white = 0;
    };

    InstanceBatcher() = default;
    ~InstanceBatcher();
    InstanceBatcher(const InstanceBatcher&) = delete;
    InstanceBatcher& operator=(const InstanceBatcher&) = delete;

    // Makes the instance buffer; a GL context is current.
    void init();
    // With `split`, a coloured pass of many triangles is handed to the rasteriser in
    // two halves: a software rasteriser's threads fill the first half while the second
    // is still being prepared. Only for those: a tiling GPU would store and reload its
    // tiles, so the renderer sets it for software rasterisers alone.
    void setSplitPasses(bool split) { splitPasses_ = split; }
    // Draws `items[order[...]]` with `depthOnly` (in use), batched by mesh and face
    // state. Returns the draw calls made.
    int draw(const std::vector<DrawItem>& items, const std::vector<size_t>& order,
             Shader& depthOnly);
    // Draws them coloured: each batch binds its picture to unit 0, uses its program
    // (switched only where it changes) and sets its "uTiling".
    int draw(const std::vector<DrawItem>& items, const std::vector<size_t>& order,
             const Programs& programs);

  private:
    int drawBatches(const std::vector<DrawItem>& items, const std::vector<size_t>& order,
                    Shader* depthOnly, const Programs* programs);
    void upload(const std::vector<DrawItem>& items, const std::vector<size_t>& order);
    void bindInstances(size_t first) const;
    void setCulling(const DrawItem& item);

    unsigned buffer_ = 0;
    std::vector<float> data_;
    int cullState_ = -1;  // 0 none, 1 back (normal), 2 back (mirrored)
    bool splitPasses_ = false;
};

}  // namespace engine
