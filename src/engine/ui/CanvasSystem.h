#pragma once
// Keeps the world's canvases: lays them out (root canvases in sort order, each
// tree depth first, inactive subtrees skipped), answers which graphic is topmost
// at a screen point, and builds the draw list the renderer takes each frame.
// Added to the world by the first canvas that is enabled.
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/core/WorldSystem.h"
#include "engine/math/Affine2.h"
#include "engine/ui/CanvasDrawList.h"
#include "engine/math/Rect.h"

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;

class CanvasSystem : public WorldSystem {
  public:
    void addCanvas(Canvas* canvas);
    void removeCanvas(Canvas* canvas);
    // The live root canvases, bottom first.
    std::vector<Canvas*> canvasesInOrder() const;

    // Lays out every live root canvas now and records its graphics in drawing order.
    void layout();
    // Lays out, then finds the topmost graphic that takes pointers at a screen point,
    // over the canvases whose GraphicRaycaster is enabled; nullptr if none.
    Graphic* raycast(Vec2 screenPoint);
    // The same against the last layout (many points in a row, nothing changed between).
    Graphic* hitTest(Vec2 screenPoint) const;
    // Every graphic taking pointers at the point, topmost first (lays out first).
    std::vector<Graphic*> raycastAll(Vec2 screenPoint);
    // Forgets the last layout (a graphic went away); the next query lays out anew.
    void invalidate() {
        layers_.clear();
        nodes_.clear();
    }
    // Graphics recorded by the last layout, in drawing order.
    size_t graphicCount() const { return nodes_.size(); }

    // This frame's draw list: built on the first call in a frame (the renderer asks
    // in the drawing step, after every update).
    const CanvasDrawList& drawList();
    // Builds it again now.
    const CanvasDrawList& buildDrawList();
    // Lays out and appends every live canvas's quads to `out` (cleared first).
    void buildInto(CanvasDrawList& out);
    // The renderer's entry: this frame's quads of the world's canvases into `out`
    // (cleared first; left empty when the world has no canvas).
    static void fillDrawList(World& world, CanvasDrawList& out);

  private:
    struct Node {
        Graphic* graphic;
        Affine2 matrix;
        Rect rect;
        Rect clip;
        bool clipped;
    };
    struct Layer {
        Canvas* canvas;
        bool takesPointers;
        size_t begin, end;  // range of nodes_
    };
    struct Registered {
        Canvas* canvas;
        long order;  // registration order, for equal sort orders
    };
    void visit(Entity& e, const Affine2& m, const Rect& r, bool clipped, const Rect& clip);
    bool hits(const Node& n, Vec2 p) const;

    std::vector<Registered> canvases_;
    long nextOrder_ = 0;
    std::vector<Layer> layers_;
    std::vector<Node> nodes_;
    CanvasDrawList drawList_;
    long builtFrame_ = -1;
};

}  // namespace engine::ui
