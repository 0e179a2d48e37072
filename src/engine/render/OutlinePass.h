#pragma once
// Outlines and silhouettes of meshes whose renderers carry outline materials
// (MeshRenderer::extraMaterials with shader "OutlineMask" or "OutlineFill"), drawn
// after a camera's meshes into the same colour, depth and stencil buffers:
//
// 1. every mask marks its object's pixels in the stencil buffer where its depth
//    test ("_ZTest") passes; no colour, no depth written;
// 2. every fill draws its object pushed out along its outline normals by
//    "_OutlineWidth" pixels (at a 960-pixel-high picture; scaled with the
//    picture's height) in "_OutlineColor", where no mask marked and its own depth
//    test passes; blended by the colour's alpha, no depth written.
//
// "_ZTest" takes the depth comparison codes 1 never, 2 less, 3 equal, 4 less or
// equal (in front), 5 greater (behind), 6 not equal, 7 greater or equal, 8 (and
// anything else) always. All masks go before all fills, so an outline never
// covers another outlined object. A camera with nothing outlined costs a scan of
// its items and no GL work.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rgba.h"
#include "engine/render/DrawItem.h"
#include "engine/services/Log.h"

namespace engine {

class Camera;
class InstanceBatcher;
class Material;
class Shader;
struct RenderStats;

class OutlinePass {
  public:
    static constexpr const char* kMaskShader = "OutlineMask";
    static constexpr const char* kFillShader = "OutlineFill";
    // Outline widths are pixels at this picture height.
    static constexpr float kReferenceHeight = 960.0f;

    OutlinePass();
    ~OutlinePass();
    OutlinePass(const OutlinePass&) = delete;
    OutlinePass& operator=(const OutlinePass&) = delete;

    // The GL depth function of a "_ZTest" code.
    static unsigned depthFunction(float zTest);

    // Draws the outlines of `items` that `camera` sees (their `mesh` is the one the
    // camera's mesh pass chose). A shader that cannot be built is reported once and
    // the outlines stay off; the rest of the frame is drawn as usual.
    void draw(const std::vector<DrawItem>& items, const Camera& camera, InstanceBatcher& batcher,
              RenderStats& stats);

  private:
    // One mask or fill to draw, with its material's values.
    struct Job {
        size_t item;
        const Material* material;
        float zTest = 8, width = 0;
        Rgba colour;
        const void* mesh = nullptr;
        // Jobs that one batched draw can take: the same depth test and values.
        bool sameDraw(const Job& o) const {
            return zTest == o.zTest && width == o.width && colour == o.colour;
        }
    };
    // Sorts `jobs` into runs of one draw (and by mesh inside a run, so the batcher
    // draws each mesh's instances at once) and draws each run with `program`;
    // `prepare` sets a run's values first. Returns the draw calls.
    template <typename Prepare>
    int drawRuns(std::vector<Job>& jobs, const std::vector<DrawItem>& items,
                 InstanceBatcher& batcher, Shader& program, Prepare prepare);
    void collect(const std::vector<DrawItem>& items, const Camera& camera);
    bool ensurePrograms();
    int drawMasks(const std::vector<DrawItem>& items, InstanceBatcher& batcher);
    int drawFills(const std::vector<DrawItem>& items, InstanceBatcher& batcher);

    std::vector<Job> masks_, fills_;
    std::vector<size_t> run_;
    std::unique_ptr<Shader> mask_, fill_;
    bool broken_ = false;
    LogOncePerKey unknown_;  // extra materials of a shader no pass draws
};

}  // namespace engine
