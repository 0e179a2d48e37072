// Screen rectangles from anchors, pivots and sizes; scaling to the screen.
#include <cmath>

#include "engine/services/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using canvastest::Box;
using canvastest::CanvasTest;

namespace {
// x and y are the lower left corner, with y growing upwards.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}
}  // namespace

TEST_F(CanvasTest, AnchorsAndPivotsPlaceTheRectangle) {
    struct Case {
        const char* what;
        Box box;
        float x, y, w, h;
    };
    // In the top-right case the anchor (1080, 1920) moves by (-10, -20) to (1070, 1900). The pivot
    // is the box's own top-right corner, so its lower left is (970, 1850). In the last case the
    // size is 1080 - 100 by 1920 - 100, and the pivot, the upper left corner, lands on (30, 1890),
    // so the bottom is 1890 - 1820 = 70.
    const Case cases[] = {
        {"centred", {}, 490, 910, 100, 100},
        {"top-right corner, pivot at its own corner",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
         970,
         1850,
         100,
         50},
        {"pivot at the lower left of the centre anchor",
         {{.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}},
         540,
         960,
         100,
         100},
        {"stretched across the lower half, inset 20 each side",
         {{0, 0}, {1, .5f}, {.5f, .5f}, {0, 0}, {-40, 0}},
         20,
         0,
         1040,
         960},
        {"stretched with the pivot off centre moves by the anchored position",
         {{0, 0}, {1, 1}, {0, 1}, {30, -30}, {-100, -100}},
         30,
         70,
         980,
         1820},
    };
    Entity* c = canvas("C", 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        expectRect(screenRect(box(c, k.what, k.box)), k.x, k.y, k.w, k.h);
    }
}

TEST_F(CanvasTest, ChildrenAreLaidOutInTheirParentAndFollowItsScale) {
    Entity* c = canvas("C", 0);
    // The parent spans (100, 200) to (500, 500), and the child fills the last 50 units of its
    // top-right corner. Doubled about its lower left pivot, the parent reaches (900, 800), and the
    // child, now 100 wide, starts at (800, 700).
    Entity* parent = box(c, "Parent", {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300}});
    Entity* child = box(parent, "Child", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}});
    expectRect(screenRect(child), 450, 450, 50, 50);
    parent->transform().setLocalScale({2, 2, 1});  // scales about the parent's pivot
    expectRect(screenRect(child), 800, 700, 100, 100);

    // Offsets: fill the parent exactly, then inset the top-right corner.
    auto* rt = RectTransform::of(*child);
    // Called while the parent is still doubled: the offsets are in the parent's own units, so they
    // hold when the scale goes back to 1.
    rt->fillParent();
    parent->transform().setLocalScale({1, 1, 1});
    expectRect(screenRect(child), 100, 200, 400, 300);
    // Measured from the parent's top-right corner: 400 - 100 = 300 wide and 300 - 50 = 250 high,
    // with the lower left corner unmoved.
    rt->setOffsetMax({-100, -50});
    expectRect(screenRect(child), 100, 200, 300, 250);
    EXPECT_EQ(rt->offsetMin(), (Vec2{0, 0}));
}

TEST_F(CanvasTest, MovingTheTransformByCodeMovesTheAnchoredPosition) {
    Entity* c = canvas("C", 0);
    Entity* e = box(c, "Box");
    auto* rt = RectTransform::of(*e);
    // Adds to the local position instead of setting it, so the difference alone must appear as the
    // anchored position: 490 + 25 = 515 and 910 - 5 = 905.
    e->transform().setLocalPosition(e->transform().localPosition() + Vec3{25, -5, 0});
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{25, -5}));
    expectRect(screenRect(e), 515, 905, 100, 100);
}

TEST_F(CanvasTest, TheScalerFitsTheReferenceResolutionToOddScreens) {
    struct Case {
        int w, h;
        float match, scale;
    };
    // Match 0 takes the width ratio, 1 the height ratio, and 0.5 their geometric mean, about 0.722
    // for 1081 by 1000. The odd sizes would show up any rounding to whole pixels.
    const Case cases[] = {
        {541, 961, 0, 541.0f / 1080},
        {541, 961, 1, 961.0f / 1920},
        {1081, 1000, 0.5f, std::sqrt((1081.0f / 1080) * (1000.0f / 1920))},
        {3, 7, 0, 3.0f / 1080},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " match " +
                     std::to_string(k.match));
        // The screen is set before the canvas is made, and each case has its own world.
        Screen::width = k.w;
        Screen::height = k.h;
        World w;
        Entity* c = w.createEntity("C");
        c->addComponent<Canvas>();
        c->addComponent<CanvasScaler>()->matchWidthOrHeight = k.match;
        EXPECT_NEAR(c->getComponent<Canvas>()->scaleFactor(), k.scale, 1e-5f);
        // A full-screen element covers the screen exactly; a reference-sized half
        // width element covers half of it.
        Entity* full = w.createEntity("Full", &c->transform());
        full->addComponent<RectTransform>()->fillParent();
        expectRect(RectTransform::of(*full)->screenRect(), 0, 0, float(k.w), float(k.h));
        Entity* half = w.createEntity("Half", &c->transform());
        half->addComponent<RectTransform>()->setSizeDelta({540, 100});
        // The width follows the scale, whichever ratio that came from: 541 by 961 at match 1 gives
        // 540 * 0.5005, about 270.3 pixels.
        EXPECT_NEAR(RectTransform::of(*half)->screenRect().width, 540 * k.scale, 0.01f);
    }
}

TEST_F(CanvasTest, AnEmptyScreenLaysOutWithoutFailing) {
    // A screen of no size could bring a division by zero into the layout, which would show as an
    // infinity or NaN below.
    Screen::width = 0;
    Screen::height = 0;
    Entity* c = canvas("C", 0);
    Entity* e = box(c, "Box");
    Rect r = screenRect(e);
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.width));
    hitAt(0, 0);
    CanvasDrawList list;
    CanvasSystem::fillDrawList(world, list);  // nothing to see, nothing broken
}

TEST_F(CanvasTest, TheDrawListHasCanvasesInSortOrderAndSkipsInactiveOrClearElements) {
    // Made first but sorted last, so the order of the list cannot come from the order of creation.
    Entity* top = canvas("Top", 2);
    Entity* bottom = canvas("Bottom", -1);
    Entity* a = box(top, "A");
    a->getComponent<ui::Image>()->colour = {1, 0, 0, 1};
    Entity* b = box(bottom, "B");
    b->getComponent<ui::Image>()->colour = {0, 0, 1, 0.5f};
    box(bottom, "Clear")->getComponent<ui::Image>()->colour = {1, 1, 1, 0};
    box(bottom, "Off")->setActive(false);
    auto* filled = box(top, "Ring")->getComponent<ui::Image>();
    filled->fillType = FillType::Radial360;
    filled->fillAmount = 0.25f;

    CanvasDrawList list;
    CanvasSystem::fillDrawList(world, list);
    // B, A and the ring. The element with zero alpha and the inactive one add no quad.
    ASSERT_EQ(list.quads.size(), 3u);
    EXPECT_EQ(list.quads[0].colour, (Rgba{0, 0, 1, 0.5f}));  // the lower canvas first
    EXPECT_EQ(list.quads[1].colour, (Rgba{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(list.quads[2].radialFill, 0.25f);
    // Corner 0 is the lower left and corner 2 the upper right, opposite it.
    EXPECT_EQ(list.quads[1].corners[0], (Vec2{490, 910}));
    EXPECT_EQ(list.quads[1].corners[2], (Vec2{590, 1010}));
}

TEST_F(CanvasTest, TextDrawsItsGlyphsAndABoxForCharactersTheFontLacks) {
    Entity* c = canvas("C", 0);
    Entity* e = world.createEntity("Label", &c->transform());
    e->addComponent<RectTransform>()->setSizeDelta({600, 100});
    auto* text = e->addComponent<Text>();
    text->text = "Hi 中\xff";  // a CJK character the font lacks and a broken byte
    text->alignment = TextAnchor::MiddleCenter;
    LogCapture log;
    CanvasDrawList list;
    CanvasSystem::fillDrawList(world, list);
    EXPECT_EQ(text->glyphCount(), 4);  // H, i, and two boxes; the space has no ink
    EXPECT_EQ(list.quads.size(), 4u);
    EXPECT_TRUE(log.lines.empty());
    // Centred: the ink sits around the rectangle's middle.
    float lo = 1e9f, hi = -1e9f;
    for (auto& q : list.quads) {
        lo = std::min(lo, q.corners[0].x);
        hi = std::max(hi, q.corners[2].x);
    }
    // The tolerance is wide because glyphs have uneven blank space at their sides, so centred text
    // does not have exactly centred ink.
    EXPECT_NEAR((lo + hi) / 2, 540, 12);
}

TEST_F(CanvasTest, AMissingFontIsReportedOnceAndTextsDrawNothing) {
    // The path is static and outlives this test, so it is set again at the end.
    Font::setBundledPath("no/such/font.otf");
    Entity* c = canvas("C", 0);
    Entity* e = world.createEntity("Label", &c->transform());
    e->addComponent<RectTransform>();
    e->addComponent<Text>()->text = "Hello";
    LogCapture log;
    CanvasDrawList list;
    // Drawn three times against a single expected line, so a failed font must not be reported on
    // each draw.
    for (int i = 0; i < 3; ++i) CanvasSystem::fillDrawList(world, list);
    EXPECT_TRUE(list.quads.empty());
    EXPECT_EQ(log.count("no/such/font.otf could not be read"), 1);
    Font::setBundledPath({});
}

TEST_F(CanvasTest, TextAlignmentPlacesTheInkInsideTheRectangle) {
    Entity* c = canvas("C", 0);
    Entity* e = world.createEntity("Label", &c->transform());
    e->addComponent<RectTransform>()->setSizeDelta({600, 200});  // x 240..840, y 860..1060
    auto* text = e->addComponent<Text>();
    text->text = "Go";
    text->fontSize = 60;
    // left and top name the edges the ink should be near. False means the opposite edge.
    struct Case {
        TextAnchor alignment;
        bool left, top;
    };
    for (Case k :
         {Case{TextAnchor::UpperLeft, true, true}, Case{TextAnchor::LowerRight, false, false}}) {
        text->alignment = k.alignment;
        CanvasDrawList list;
        CanvasSystem::fillDrawList(world, list);
        ASSERT_EQ(list.quads.size(), 2u);
        // One quad for each letter, in reading order: the left of the first and the right of the
        // second bound the ink.
        float x0 = list.quads[0].corners[0].x, x1 = list.quads[1].corners[2].x;
        // The two letters differ in height, so the vertical bounds are taken over both.
        float y0 = std::min(list.quads[0].corners[0].y, list.quads[1].corners[0].y);
        float y1 = std::max(list.quads[0].corners[2].y, list.quads[1].corners[2].y);
        EXPECT_GE(x0, 240);
        EXPECT_LE(x1, 840);
        EXPECT_GE(y0, 860 - 20);  // descenders may dip a little below
        EXPECT_LE(y1, 1060);
        // Each limit lies 60 units, one font size, inside an edge: 240 + 60, 840 - 60, 1060 - 60
        // and 860 + 60. The ink must come that close to the chosen edge and stay farther from the
        // opposite one.
        EXPECT_EQ(x0 < 300, k.left);
        EXPECT_EQ(x1 > 780, !k.left);
        EXPECT_EQ(y1 > 1000, k.top);
        EXPECT_EQ(y0 < 920, !k.top);
    }
}
