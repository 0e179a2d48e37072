/*
 * Turns the extra materials of the visible items into mask and fill jobs and draws them with a
 * stencil test between the two kinds. Each frame the job lists are rebuilt from the item list,
 * sorted so that jobs with equal values lie together, and handed to the batcher one run at a time.
 * Jobs refer to items by index and hold plain pointers to materials and meshes, so they are good
 * only for the item list they were collected from. The two programs are built at the first frame
 * that needs them and kept.
 */
#include "engine/render/OutlinePass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/math/Frustum.h"
#include "engine/render/Camera.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"

namespace engine {

namespace {
// Must differ from the 0 the stencil buffer is cleared to, or the fills' not-equal test would
// reject unmarked pixels too.
constexpr GLuint kMark = 1;
}  // namespace

OutlinePass::OutlinePass() = default;
OutlinePass::~OutlinePass() = default;

unsigned OutlinePass::depthFunction(float zTest) {
    // Material values are floats, so the code is rounded first: 3.9999 counts as 4, less or equal.
    switch (int(std::lround(zTest))) {
        case 1:
            return GL_NEVER;
        case 2:
            return GL_LESS;
        case 3:
            return GL_EQUAL;
        case 4:
            return GL_LEQUAL;
        case 5:
            return GL_GREATER;
        case 6:
            return GL_NOTEQUAL;
        case 7:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

// Refills both job lists. An item gives one job for each mask or fill material it carries, so an
// object with both appears in both lists. The lists are cleared before the early return, so jobs
// of an earlier frame cannot be drawn again.
void OutlinePass::collect(const std::vector<DrawItem>& items, const Camera& camera) {
    masks_.clear();
    fills_.clear();
    bool any = false;
    for (const DrawItem& it : items)
        if (!it.renderer->extraMaterials().empty()) any = true;
    if (!any) return;
    // Worked out only once some item is known to carry an extra material.
    const Frustum frustum(camera.viewProjection());
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        const auto& extra = it.renderer->extraMaterials();
        if (extra.empty() || !camera.seesLayer(it.layer) ||
            !frustum.seesSphere(it.centre, it.radius))
            continue;
        for (const auto& m : extra) {
            if (m->shader == kMaskShader)
                masks_.push_back({i, m.get(), m->getFloat("_ZTest", 8), 0, Rgba{}, it.mesh});
            else if (m->shader == kFillShader)
                fills_.push_back({i, m.get(), m->getFloat("_ZTest", 8),
                                  std::max(0.0f, m->getFloat("_OutlineWidth", 0)),
                                  m->getColor("_OutlineColor", Rgba::white()), it.mesh});
            else
                unknown_.warn(m->shader, [&] {
                    return "material \"" + m->name + "\" on \"" + it.renderer->entity().name() +
                           "\" is not drawn: no pass draws shader \"" + m->shader +
                           "\" as an extra material";
                });
        }
    }
}

// Both programs are needed even if only one list has jobs, because draw sets the camera matrix on
// both. A failed build sets broken_, which stops later frames from compiling and logging again.
bool OutlinePass::ensurePrograms() {
    if (broken_) return false;
    std::string error;
    if (!mask_ && !(mask_ = Shader::build("outline mask shader", shaders::kOutlineVert,
                                          shaders::kOutlineFrag, error, "#define FILL 0\n"))) {
        Log::error("outlines are off: " + error);
        broken_ = true;
        return false;
    }
    if (!fill_ && !(fill_ = Shader::build("outline fill shader", shaders::kOutlineVert,
                                          shaders::kOutlineFrag, error, "#define FILL 1\n"))) {
        Log::error("outlines are off: " + error);
        broken_ = true;
        return false;
    }
    return true;
}

void OutlinePass::draw(const std::vector<DrawItem>& items, const Camera& camera,
                       InstanceBatcher& batcher, RenderStats& stats) {
    collect(items, camera);
    if ((masks_.empty() && fills_.empty()) || !ensurePrograms()) return;
    const Mat4 viewProjection = camera.viewProjection();
    // A uniform belongs to its program, so the matrix has to be set on each one while it is in
    // use.
    for (Shader* s : {mask_.get(), fill_.get()}) {
        s->use();
        s->set("uViewProjection", viewProjection);
    }
    glEnable(GL_DEPTH_TEST);
    // Depth is tested against the scene but not written, so outlines leave the depth buffer as the
    // meshes made it.
    glDepthMask(GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    // glClear obeys the stencil write mask, so all bits are opened before the clear; otherwise old
    // marks could survive it.
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    int calls = drawMasks(items, batcher) + drawFills(items, batcher);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    // The runs leave the depth function of their last job behind; it is set to less or equal again
    // here, and depth writes are turned back on.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    stats.drawCalls += calls;
    stats.outlines += int(fills_.size());
}

int OutlinePass::drawMasks(const std::vector<DrawItem>& items, InstanceBatcher& batcher) {
    if (masks_.empty()) return 0;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, kMark, 0xFF);
    // The mark is written only where the depth test passes as well, so the mask material's
    // "_ZTest" decides which pixels are protected from fills.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // Pulled a little towards the camera, so "in front" also holds on the object's
    // own drawn surface.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -1.0f);
    mask_->use();  // the batcher draws with the program in use
    int calls = drawRuns(masks_, items, batcher, *mask_, [](const Job&) {});
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return calls;
}

int OutlinePass::drawFills(const std::vector<DrawItem>& items, InstanceBatcher& batcher) {
    if (fills_.empty()) return 0;
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A viewport side of 0 counts as 1, which keeps the divisions below finite.
    const float w = float(std::max(viewport[2], 1)), h = float(std::max(viewport[3], 1));
    // At a height of 1080 the scale is 1.125, so a width of 4 is drawn as 4.5 pixels.
    const float scale = h / kReferenceHeight;
    glStencilFunc(GL_NOTEQUAL, kMark, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: half-transparent over opaque gives
    // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    fill_->use();
    // Clip space is 2 units across the viewport, so this is the size of one pixel in it.
    fill_->set("uPixel", Vec2{2.0f / w, 2.0f / h});
    return drawRuns(fills_, items, batcher, *fill_, [&](const Job& j) {
        fill_->set("uColour", j.colour);
        fill_->set("uWidth", j.width * scale);
    });
}

template <typename Prepare>
int OutlinePass::drawRuns(std::vector<Job>& jobs, const std::vector<DrawItem>& items,
                          InstanceBatcher& batcher, Shader& program, Prepare prepare) {
    // The values that sameDraw compares come first and the mesh last, so a run is never split by
    // mesh: equal jobs with meshes A, B, A become A, A, B in one run.
    auto key = [](const Job& j) {
        return std::make_tuple(j.zTest, j.width, j.colour.r, j.colour.g, j.colour.b, j.colour.a,
                               j.mesh);
    };
    std::stable_sort(jobs.begin(), jobs.end(),
                     [&](const Job& a, const Job& b) { return key(a) < key(b); });
    int calls = 0;
    for (size_t start = 0; start < jobs.size();) {
        size_t end = start + 1;
        while (end < jobs.size() && jobs[end].sameDraw(jobs[start])) ++end;
        run_.clear();
        for (size_t k = start; k < end; ++k) run_.push_back(jobs[k].item);
        glDepthFunc(depthFunction(jobs[start].zTest));
        // Bound again for each run, ahead of prepare, which sets uniforms on it.
        program.use();
        prepare(jobs[start]);
        calls += batcher.draw(items, run_, program);
        start = end;
    }
    return calls;
}

}  // namespace engine
