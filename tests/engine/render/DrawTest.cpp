// Frames drawn with real GL in a window (under Xvfb's software GL when there is
// no display): shapes, light and shadow, blending, dynamic meshes, layers,
// image effects and the canvas quads, read back from the frame picture.
#include <gtest/gtest.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTargetPool.h"
#include "engine/render/Renderer.h"
#include "engine/render/Vignette.h"
#include "support/UnderDisplay.h"

using namespace engine;

namespace {

struct Pixel {
    int r, g, b;
};

class Draw : public ::testing::Test {
  protected:
    void open() {
        std::string error;
        ASSERT_TRUE(platform.open({320, 480, false}, error)) << error;
        ASSERT_TRUE(GlContext::current());
        renderer = &world.systemOrAdd<Renderer>();
        RenderSettings s;
        s.clearColour = {0.2f, 0.3f, 0.8f, 1};
        s.ambient = s.ambientGround = {0.4f, 0.4f, 0.4f, 1};
        renderer->setSettings(s);
        Entity* cam = world.createEntity("Main Camera");
        cam->transform().setPosition({0, 6, -8});
        cam->transform().lookAt({0, 0, 0});
        camera = cam->addComponent<Camera>();
        Entity* sun = world.createEntity("Sun");
        sun->transform().setEulerAngles({90, 0, 0});  // straight down
        sun->addComponent<Light>()->shadowStrength = 1;
    }
    void TearDown() override {
        Renderer::canvasSource = nullptr;
        if (renderer) renderer->releaseGpu();
    }
    MeshRenderer* shape(const std::string& name, MeshShape kind, Vec3 at, Rgba colour,
                        int layer = 0) {
        Entity* e = world.createEntity(name);
        e->transform().setPosition(at);
        e->setLayer(layer);
        auto* mr = e->addComponent<MeshRenderer>();
        mr->shape = kind;
        mr->setColour(colour);
        return mr;
    }
    void drawFrame() {
        renderer->draw();
        ASSERT_TRUE(renderer->readFrame(pixels, width, height));
        ASSERT_EQ(width, Screen::width);
    }
    // Screen pixels with the origin at the bottom-left, as the engine counts them.
    Pixel at(int x, int y) const {
        size_t i = (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Pixel atWorld(Vec3 p) const {
        Vec3 s = camera->WorldToScreenPoint(p);
        return at(int(s.x), int(s.y));
    }
    static int brightness(Pixel p) { return p.r + p.g + p.b; }

    Platform platform;
    World world;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

}  // namespace

TEST_F(Draw, ShapesLightShadowsBlendingAndCanvasQuadsLandWhereTheyShould) {
    TIPTOE_NEEDS_DISPLAY();
    open();
    shape("Floor", MeshShape::Plane, {0, 0, 0}, {0.9f, 0.9f, 0.9f})->size = {20, 1, 20};
    shape("Crate", MeshShape::Box, {0, 1.5f, 0}, {0.9f, 0.1f, 0.1f});  // floats: shadow below
    shape("Ball", MeshShape::Sphere, {-2.5f, 0.5f, 1}, {0.1f, 0.8f, 0.1f});
    MeshRenderer* glass = shape("Glass", MeshShape::Quad, {2.5f, 0.02f, -1}, {0, 0, 1, 0.5f});
    glass->transform().setEulerAngles({90, 0, 0});  // lying on the floor, facing up
    glass->size = {1.5f, 1.5f, 1};
    // Two blended panes, one behind the other: the far one is drawn first.
    for (auto [name, z, colour] : {std::tuple{"Far", -2.5f, Rgba{0, 0, 1, 0.6f}},
                                   std::tuple{"Near", -3.0f, Rgba{1, 0, 0, 0.6f}}}) {
        MeshRenderer* pane = shape(name, MeshShape::Quad, {0, 3.5f, z}, colour);
        pane->material()->unlit = true;
    }
    // A white material with a purple picture draws purple: pictures reach the surface.
    MeshRenderer* painted = shape("Painted", MeshShape::Box, {2.5f, 0.5f, 2}, Rgba::white());
    auto picture = std::make_shared<Bitmap>(2, 2);
    for (size_t i = 0; i < 16; i += 4) {
        auto& px = picture->editPixels();
        px[i] = 160, px[i + 1] = 30, px[i + 2] = 220, px[i + 3] = 255;
    }
    painted->material()->picture = picture;
    Renderer::canvasSource = [](World&, CanvasDrawList& list) {
        CanvasQuad q;
        q.corners[0] = {20, 30};
        q.corners[1] = {80, 30};
        q.corners[2] = {80, 90};
        q.corners[3] = {20, 90};
        q.colour = {1, 1, 0, 1};
        list.quads.push_back(q);
        CanvasQuad clipped = q;  // only its left half lies inside the clip rectangle
        for (Vec2& c : clipped.corners) c.x += 80;
        clipped.colour = {1, 0, 1, 1};
        clipped.clip[0] = 100, clipped.clip[1] = 0, clipped.clip[2] = 30, clipped.clip[3] = 480;
        list.quads.push_back(clipped);
        CanvasQuad quarter = q;  // a quarter turn clockwise from the top: the top-right
        for (Vec2& c : quarter.corners) c.x += 160;
        quarter.colour = {0, 1, 1, 1};
        quarter.radialFill = 0.25f;
        list.quads.push_back(quarter);
    };
    drawFrame();

    Pixel crate = atWorld({0, 1.5f, -0.5f});  // the front face
    EXPECT_GT(crate.r, 2 * crate.g) << crate.r << " " << crate.g;
    Pixel ball = atWorld({-2.5f, 0.5f, 1});
    EXPECT_GT(ball.g, 2 * ball.r);
    Pixel panes = atWorld({0, 3.5f, -3.0f});
    EXPECT_GT(panes.r, panes.b + 40) << panes.r << " " << panes.b;
    Pixel purple = atWorld({2.5f, 0.5f, 1.5f});
    EXPECT_TRUE(purple.b > 4 * purple.g && purple.r > 3 * purple.g && purple.b > 40)
        << purple.r << " " << purple.g << " " << purple.b;
    // The shadow of the floating crate darkens the floor straight below it.
    int shadowed = brightness(atWorld({0, 0, 0})), lit = brightness(atWorld({-1.2f, 0, -1.5f}));
    EXPECT_LT(shadowed, lit * 3 / 4) << shadowed << " vs " << lit;
    // The blended quad mixes with the floor drawn before it.
    Pixel mixed = atWorld({2.5f, 0.02f, -1});
    EXPECT_GT(mixed.b, mixed.r + 40);
    EXPECT_GT(mixed.r, 60);
    // The canvas quad covers exactly its rectangle, on top of everything.
    for (auto [x, y] : {std::pair{21, 31}, {79, 89}, {50, 60}}) {
        Pixel p = at(x, y);
        EXPECT_TRUE(p.r > 250 && p.g > 250 && p.b < 5) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{18, 60}, {82, 60}, {50, 28}, {50, 92}}) {
        Pixel p = at(x, y);
        EXPECT_FALSE(p.r > 250 && p.g > 250 && p.b < 5) << x << "," << y;
    }
    auto isMagenta = [](Pixel p) { return p.r > 250 && p.g < 5 && p.b > 250; };
    EXPECT_TRUE(isMagenta(at(110, 60)));
    EXPECT_FALSE(isMagenta(at(140, 60)));
    auto isCyan = [](Pixel p) { return p.r < 5 && p.g > 250 && p.b > 250; };
    EXPECT_TRUE(isCyan(at(225, 80)));   // top-right quarter
    EXPECT_FALSE(isCyan(at(195, 80)));  // top-left
    EXPECT_FALSE(isCyan(at(225, 40)));  // bottom-right
    std::set<int> colours;
    for (size_t i = 0; i < pixels.size(); i += 4)
        colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    EXPECT_GT(colours.size(), 100u);
    EXPECT_TRUE(renderer->hasFrame());
}

TEST_F(Draw, DynamicMeshesRedrawWhenChangedAndCullingMasksHideLayers) {
    TIPTOE_NEEDS_DISPLAY();
    open();
    Entity* e = world.createEntity("Fan");
    auto* mr = e->addComponent<MeshRenderer>();
    mr->setColour({1, 0.5f, 0, 1});
    mr->castShadows = false;
    auto mesh = std::make_shared<Mesh>();
    auto triangle = [&](float x) {
        mesh->positions = {{x - 1, 0.05f, -1}, {x, 0.05f, 1}, {x + 1, 0.05f, -1}};
        mesh->normals.assign(3, Vec3::up());
        mesh->indices = {0, 1, 2};
        mesh->markDirty();
    };
    triangle(-2);
    mr->setMesh(mesh);
    MeshRenderer* hidden = shape("Hidden", MeshShape::Box, {0, 2, 0}, {1, 0, 1}, 9);
    camera->cullingMask = ~(1 << 9);
    drawFrame();
    Pixel sky = at(2, height - 3);
    auto isFan = [](Pixel p) { return p.r > 200 && p.g > 60 && p.b < 80; };
    EXPECT_TRUE(isFan(atWorld({-2, 0.05f, -0.3f})));
    EXPECT_FALSE(isFan(atWorld({2, 0.05f, -0.3f})));
    Pixel behindHidden = atWorld({0, 2, -0.5f});
    EXPECT_EQ(brightness(behindHidden), brightness(sky));

    triangle(2);  // rebuilt by code: drawn at its new place only
    camera->cullingMask = -1;
    drawFrame();
    EXPECT_FALSE(isFan(atWorld({-2, 0.05f, -0.3f})));
    EXPECT_TRUE(isFan(atWorld({2, 0.05f, -0.3f})));
    Pixel box = atWorld({0, 2, -0.5f});
    EXPECT_GT(box.r, box.g + 60);  // the magenta box on layer 9 shows now
    (void)hidden;
}

TEST_F(Draw, ImageEffectsDrawThroughPooledTargetsAndTheVignetteDarkensTheEdges) {
    TIPTOE_NEEDS_DISPLAY();
    open();
    drawFrame();  // sky only
    int plainCorner = brightness(at(1, 1)), plainCentre = brightness(at(width / 2, height / 2));
    EXPECT_EQ(plainCorner, plainCentre);

    auto* v = camera->entity().addComponent<Vignette>();
    v->intensity = 1;
    v->colour = Rgba::black();
    drawFrame();
    EXPECT_LT(brightness(at(1, 1)), plainCorner / 2);
    EXPECT_NEAR(brightness(at(width / 2, height / 2)), plainCentre, 12);
    ASSERT_TRUE(renderer->targetPool());
    EXPECT_GE(renderer->targetPool()->size(), 1u);
    EXPECT_EQ(renderer->targetPool()->inUse(), 0u);  // every target went back
    drawFrame();
    EXPECT_EQ(renderer->targetPool()->size(), 1u);  // and is reused, not remade
}

TEST_F(Draw, CastersOutsideTheViewStillThrowTheirShadowsIntoIt) {
    TIPTOE_NEEDS_DISPLAY();
    open();
    camera->transform().setPosition({0, 10, 0});
    camera->transform().setEulerAngles({90, 0, 0});               // straight down
    world.find("Sun")->transform().setEulerAngles({45, -90, 0});  // towards -x, downwards
    shape("Floor", MeshShape::Plane, {0, 0, 0}, {0.9f, 0.9f, 0.9f})->size = {40, 1, 40};
    MeshRenderer* pillar = shape("Pillar", MeshShape::Box, {6, 2, 0}, {1, 1, 1});
    pillar->size = {1, 4, 1};
    drawFrame();
    ASSERT_LT(camera->WorldToScreenPoint({5.5f, 4, 0}).x, width * 2);  // sanity of the set-up
    EXPECT_GT(camera->WorldToScreenPoint({5.5f, 4, 0}).x, width);      // the pillar is off screen
    int shadowed = brightness(atWorld({3, 0, 0})), lit = brightness(atWorld({-3, 0, 0}));
    EXPECT_LT(shadowed, lit * 3 / 4) << shadowed << " vs " << lit;
}

TEST_F(Draw, OffScreenCastersCountOnlyWhenTheirShadowCanReachAReceiverInView) {
    TIPTOE_NEEDS_DISPLAY();
    open();
    camera->transform().setPosition({0, 10, 0});
    camera->transform().setEulerAngles({90, 0, 0});
    world.find("Sun")->transform().setEulerAngles({45, -90, 0});  // towards -x, downwards
    shape("Floor", MeshShape::Plane, {0, 0, 0}, {0.9f, 0.9f, 0.9f})->size = {40, 1, 40};
    shape("Pillar", MeshShape::Box, {6, 2, 0}, {1, 1, 1})->size = {1, 4, 1};
    // Its shadow ends about a metre away on the floor, far from the view.
    shape("Pebble", MeshShape::Box, {10, 0.5f, 0}, {1, 1, 1});
    drawFrame();
    EXPECT_EQ(renderer->stats().shadowCasters, 2);  // floor and pillar
    // A receiver far below lets the pebble's shadow travel into the view.
    MeshRenderer* pit = shape("Pit", MeshShape::Plane, {0, -12, 0}, {0.5f, 0.5f, 0.5f});
    pit->castShadows = false;
    drawFrame();
    EXPECT_EQ(renderer->stats().shadowCasters, 3);
}

TEST_F(Draw, ACameraWithATargetSizeDrawsIntoThePictureACanvasQuadShows) {
    TIPTOE_NEEDS_DISPLAY();
    open();
    shape("Floor", MeshShape::Plane, {0, 0, 0}, {0.9f, 0.9f, 0.9f})->size = {20, 1, 20};
    MeshRenderer* red = shape("Red", MeshShape::Box, {30, 0, 0}, {1, 0, 0});  // off the main view
    red->size = {6, 1, 6};
    Entity* mapCam = world.createEntity("MapCam");
    mapCam->transform().setPosition({30, 5, -3});
    mapCam->transform().lookAt({30, 0, 0});  // down at the red box
    auto* c = mapCam->addComponent<Camera>();
    c->targetWidth = 64;
    c->targetHeight = 32;
    c->depth = -5;  // drawn first, and still not the main camera
    EXPECT_EQ(renderer->mainCamera(), camera);
    EXPECT_FLOAT_EQ(c->aspect(), 2);
    std::shared_ptr<RenderTexture> texture = c->targetTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(c->targetTexture(), texture) << "kept while its size stays";

    Renderer::canvasSource = [texture](World&, CanvasDrawList& list) {
        CanvasQuad q;
        q.corners[0] = {20, 30};
        q.corners[1] = {148, 30};
        q.corners[2] = {148, 94};
        q.corners[3] = {20, 94};
        q.colour = Rgba::white();
        q.texture = texture;
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // as RawImage maps it
        for (int i = 0; i < 4; ++i) q.uv[i] = uv[i];
        list.quads.push_back(q);
    };
    drawFrame();
    EXPECT_EQ(renderer->stats().cameraTextures, 1);
    Pixel shown = at(84, 62);
    EXPECT_GT(shown.r, 120);
    EXPECT_LT(shown.g, 60);
    EXPECT_LT(shown.b, 60);
    // The main view is the floor, untouched by the second camera.
    Pixel floor = atWorld({0, 0, 0});
    EXPECT_GT(floor.g, 100);
}

TEST_F(Draw, AFrameNotKeptIsDrawnStraightIntoTheWindowAsTheKeptOneWouldBe) {
    TIPTOE_NEEDS_DISPLAY();
    open();
    shape("Floor", MeshShape::Plane, {0, 0, 0}, {0.9f, 0.9f, 0.9f})->size = {20, 1, 20};
    shape("Crate", MeshShape::Box, {0, 1.5f, 0}, {0.9f, 0.1f, 0.1f});
    shape("Ball", MeshShape::Sphere, {-2.5f, 0.5f, 1}, {0.1f, 0.8f, 0.1f});
    shape("Pane", MeshShape::Quad, {0, 3.5f, -2.5f}, {0, 0, 1, 0.6f})->material()->unlit = true;
    Renderer::canvasSource = [](World&, CanvasDrawList& list) {
        CanvasQuad q;
        q.corners[0] = {20, 30};
        q.corners[1] = {80, 30};
        q.corners[2] = {80, 90};
        q.corners[3] = {20, 90};
        q.colour = {1, 1, 0, 0.7f};
        list.quads.push_back(q);
    };
    // The window's pixels before they are shown, rows from the top as readFrame gives.
    auto windowPixels = [&] {
        std::vector<std::uint8_t> raw(size_t(width) * size_t(height) * 4), rows(raw.size());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        const size_t row = size_t(width) * 4;
        for (int y = 0; y < height; ++y)
            std::copy_n(&raw[size_t(height - 1 - y) * row], row, &rows[size_t(y) * row]);
        for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
        return rows;
    };
    for (bool withEffect : {false, true}) {
        if (withEffect) camera->entity().addComponent<Vignette>()->intensity = 1;
        renderer->setFrameKept(true);
        drawFrame();
        const std::vector<std::uint8_t> kept = pixels;
        // The kept frame was copied into the window: wipe it, so only drawing shows.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->setFrameKept(false);
        renderer->draw();
        std::vector<std::uint8_t> ignored;
        int w = 0, h = 0;
        EXPECT_FALSE(renderer->readFrame(ignored, w, h)) << "a frame not kept cannot be read";
        std::string error;
        EXPECT_FALSE(renderer->saveScreenshot("unused.png", error));
        EXPECT_NE(error.find("not kept"), std::string::npos) << error;
        // The window's colour is converted from the shaders' output by another path
        // than the picture's: a level's rounding apart at most.
        const std::vector<std::uint8_t> shown = windowPixels();
        ASSERT_EQ(shown.size(), kept.size());
        int most = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            most = std::max(most, std::abs(int(shown[i]) - int(kept[i])));
        EXPECT_LE(most, 1) << (withEffect ? "with" : "without") << " an effect";
    }
    renderer->setFrameKept(true);  // and back: kept frames can be read again
    drawFrame();
}

TEST_F(Draw, SurfacesThatDoNotReceiveShadowsStayLitAndUnlitOnesShowTheirColour) {
    TIPTOE_NEEDS_DISPLAY();
    open();
    // Two floor tiles under floating crates; the right tile takes no shadows.
    MeshRenderer* left = shape("Left", MeshShape::Plane, {-2, 0, 0}, {0.5f, 0.5f, 0.5f});
    MeshRenderer* right = shape("Right", MeshShape::Plane, {2, 0, 0}, {0.5f, 0.5f, 0.5f});
    left->size = right->size = {3.8f, 1, 6};
    right->receiveShadows = false;
    for (float x : {-2.0f, 2.0f}) shape("Crate", MeshShape::Box, {x, 1.5f, 0}, {0.9f, 0.1f, 0.1f});
    MeshRenderer* sign = shape("Sign", MeshShape::Box, {0, 0.5f, -2.5f}, {0.2f, 0.6f, 0.8f});
    sign->size = {0.6f, 1, 0.2f};
    sign->material()->unlit = true;
    drawFrame();
    // Under each crate (seen below it) and nearer the camera, out of its shadow.
    const int shaded = brightness(atWorld({-2, 0, -0.3f})), litLeft = brightness(atWorld({-2, 0, -2}));
    const int under = brightness(atWorld({2, 0, -0.3f})), litRight = brightness(atWorld({2, 0, -2}));
    EXPECT_LT(shaded, litLeft * 3 / 4) << shaded << " vs " << litLeft;
    EXPECT_NEAR(under, litRight, 6) << "no shadow falls on a surface that takes none";
    const Pixel s = atWorld({0, 0.5f, -2.6f});
    EXPECT_NEAR(s.r, 51, 1);
    EXPECT_NEAR(s.g, 153, 1);
    EXPECT_NEAR(s.b, 204, 1);
}
