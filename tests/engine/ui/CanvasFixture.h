/*
 * Builds canvases with elements under them in a world of the test's own, then answers where an
 * element lies on the screen and which one a pointer would hit. Screen size is global, so SetUp
 * gives each test the same one before anything is laid out.
 */
#pragma once
// Canvases and elements built in code for the canvas tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace canvastest {

// Unchanged, this is 100 by 100, centred in the parent. Where the anchors differ, size is added to
// the span between them, so a negative size insets the box.
struct Box {
    engine::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    engine::Vec2 position{}, size{100, 100};
};

class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This equals the scaler's reference resolution, so one canvas unit is one pixel.
        engine::Screen::width = 1080;
        engine::Screen::height = 1920;
    }

    engine::Entity* canvas(const std::string& name, int sortOrder, float match = 0) {
        engine::Entity* e = world.createEntity(name);
        e->addComponent<engine::ui::Canvas>()->sortOrder = sortOrder;
        e->addComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight = match;
        e->addComponent<engine::ui::GraphicRaycaster>();
        return e;
    }

    // An element with an image (so that it takes pointers) under `parent`.
    engine::Entity* box(engine::Entity* parent, const std::string& name, const Box& b = {}) {
        engine::Entity* e = world.createEntity(name, &parent->transform());
        auto* rt = e->addComponent<engine::ui::RectTransform>();
        rt->setAnchors(b.anchorMin, b.anchorMax);
        rt->setPivot(b.pivot);
        rt->setSizeDelta(b.size);
        rt->setAnchoredPosition(b.position);
        e->addComponent<engine::ui::Image>();
        return e;
    }

    static engine::Rect screenRect(engine::Entity* e) {
        return engine::ui::RectTransform::of(*e)->screenRect();
    }

    // Null when nothing there takes the pointer.
    engine::Entity* hitAt(float x, float y) {
        auto* g = world.systemOrAdd<engine::ui::CanvasSystem>().raycast({x, y});
        return g ? &g->entity() : nullptr;
    }

    engine::World world;
};

}  // namespace canvastest
