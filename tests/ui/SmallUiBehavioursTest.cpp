// The small screen behaviours: the hint pulses and slides, the indicator icon's
// pictures, and the developer's restart button.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/EventCenter.h"
#include "support/FlowWorld.h"
#include "ui/LocalUIRotation.h"
#include "ui/TestButton.h"
#include "ui/TipsAnim.h"
#include "ui/UIAnimator.h"

using namespace engine;

namespace {

// The least that these behaviours work on: a rectangle to move or scale and an image to fade or
// swap. The world owns the entity.
Entity* element(World& world, const std::string& name) {
    Entity* e = world.createEntity(name);
    e->addComponent<ui::RectTransform>();
    e->addComponent<ui::Image>();
    return e;
}

// Steps in twentieths of a second, so 0.5 s takes ten steps. The 1e-4 slack stops float rounding
// in t from adding an eleventh.
void advance(World& world, float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) world.step(0.05f);
}

// Pictures are compared by pointer, so each call must make a new one even though all are a single
// pixel.
std::shared_ptr<Bitmap> picture() {
    return std::make_shared<Bitmap>(1, 1);
}

}  // namespace

TEST(TipsAnimTest, ZeroSettingsPulseByAThirdEveryHalfSecond) {
    World world;
    Entity* e = element(world, "Hint");
    e->transform().setLocalScale({1, 1, 1});
    auto* anim = e->addComponent<TipsAnim>();
    anim->arrow = true;
    // Almost no time passes here, so the half second that follows measures one whole leg of the
    // pulse.
    world.step(0.0001f);  // first frame: the tweens start
    advance(world, 0.5f);
    Vec3 s = e->transform().localScale();
    EXPECT_NEAR(s.x, 0.7f, 1e-3f);
    EXPECT_NEAR(s.y, 0.7f, 1e-3f);
    // The pulse shrinks x and y to 0.7 but takes z all the way to 0.
    EXPECT_NEAR(s.z, 0.0f, 1e-3f);
    // Half way through a one-second fade the alpha should be near 0.5; 0.6 leaves room for the
    // exact curve.
    EXPECT_LT(e->getComponent<ui::Image>()->colour.a, 0.6f);  // fading out over a second
    advance(world, 0.5f);
    EXPECT_NEAR(e->transform().localScale().x, 1.0f, 1e-3f);  // and back
}

TEST(UIAnimatorTest, TenEnableCyclesLeaveOneSlideFromTheStartingPlace) {
    World world;
    Entity* e = element(world, "Finger");
    e->transform().setLocalPosition({40, 0, 0});
    e->setActive(false);  // woken with its data set, as a scene builds it
    auto* anim = e->addComponent<UIAnimator>();
    // A place to slide to, not a distance: from 40 the element ends at 140, not 180. It is set
    // before the entity is switched on, since enabling starts the slide.
    anim->moveX = 140;
    e->setActive(true);
    for (int i = 0; i < 10; ++i) {
        advance(world, 0.2f);  // part-way through a slide
        e->setActive(false);
        // If the place were not restored, each new slide would start from wherever the last one
        // stopped, and the element would creep along.
        EXPECT_NEAR(e->transform().localPosition().x, 40, 1e-3f) << "put back when disabled";
        e->setActive(true);
    }
    advance(world, 0.6f);
    EXPECT_NEAR(e->transform().localPosition().x, 140, 1e-2f);
    EXPECT_TRUE(anim->slide().isActive());
    // kill returns how many tweens it stopped. One, after eleven enables, means that each disable
    // removed its own slide.
    EXPECT_EQ(Tweens::kill(e->transform()), 1);
}

TEST(LocalUIRotationTest, SetTheSpPicksTheArrowAndTheIconByKind) {
    World world;
    Entity* arrowEntity = element(world, "Arrow");
    Entity* icon = element(world, "imoji");
    // The icon hangs under the arrow and so inherits its turning, which the last check needs.
    icon->transform().setParent(&arrowEntity->transform());
    auto* r = icon->addComponent<LocalUIRotation>();
    r->arrow = arrowEntity->getComponent<ui::Image>();
    auto enemy = picture(), house = picture(), coin = picture(), key = picture(), chili = picture(),
         magnet = picture(), heart = picture(), cage = picture(), enemyArrow = picture(),
         collectArrow = picture();
    r->enemySp = enemy, r->houseSp = house, r->coinSp = coin, r->keySp = key;
    r->chiliSp = chili, r->magnetSp = magnet, r->headSp = heart, r->cageSp = cage;
    r->enemyArrowSp = enemyArrow, r->collectArrowSp = collectArrow;
    // The cases run in order on one component. Kind 0 comes again just before 9, so the last case
    // starts with the enemy's arrow and icon and shows that only the arrow is replaced.
    struct Case {
        int kind;
        std::shared_ptr<Bitmap> arrow, icon;
    } cases[] = {{0, enemyArrow, enemy},    {1, collectArrow, house}, {2, collectArrow, coin},
                 {3, collectArrow, key},    {4, collectArrow, chili}, {5, collectArrow, magnet},
                 {6, collectArrow, heart},  {7, collectArrow, cage},   {0, enemyArrow, enemy},
                 {9, collectArrow, enemy}};  // not a kind: only the arrow changes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        r->SetTheSp(IndicatorImgType(c.kind));
        EXPECT_EQ(r->arrow->picture, c.arrow);
        // The test never assigns imoji and no frame has run yet, so the component must have found
        // its own image as soon as it was added.
        EXPECT_EQ(r->imoji->picture, c.icon);
    }
    // Upright while the arrow turns.
    arrowEntity->transform().setEulerAngles({0, 0, 70});
    world.step(0.02f);
    // This is the rotation in the world: with the parent turned by 70 degrees, the icon has to
    // turn back by as much to stay upright.
    EXPECT_NEAR(Quat::angle(icon->transform().rotation(), Quat::identity()), 0, 1e-3f);
}

namespace {
// An empty subclass, so that these tests are listed under their own name rather than under
// FlowWorld.
class TestButtonTest : public FlowWorld {};
}  // namespace

TEST_F(TestButtonTest, HiddenWithoutDebugKeys) {
    load("Level3");
    Entity* button = world.createEntity("TestButton");
    button->addComponent<TestButton>();
    frames(1);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(TestButtonTest, ReloadsTheLevelWithAnEmptiedHubAndShowsTheStartPanel) {
    // Set before the button exists, because without debug keys it hides itself within its first
    // frame.
    engine::Services::debugKeys = true;
    load("Level3");
    frames(3);
    Entity* button = world.createEntity("TestButton");
    auto* test = button->addComponent<TestButton>();
    frames(1);
    ASSERT_TRUE(button->activeSelf());
    int calls = 0;
    EventCenter& hub = EventCenter::GetInstance();
    // A listener from before the reload. It must be gone from the hub straight after the click and
    // stay silent when "probe" is fired in the new scene.
    hub.AddEventListener("probe", Handler<>::Keyed(this, 1, [&calls] { ++calls; }));
    UIManager::GetInstance().HidePanel("StartPanel");  // the level was started
    ASSERT_FALSE(shown("StartPanel"));
    panels.clear();

    test->clickBT();
    // The completion runs at once, before the new scene exists.
    EXPECT_EQ(panels, std::vector<std::string>{"StartPanel shown"});
    EXPECT_FALSE(hub.Contains("probe")) << "the hub is emptied before the reload";
    frames(3);
    EXPECT_TRUE(shown("StartPanel"));
    EXPECT_FALSE(shown("JoyStickPanel"));
    hub.EventTrigger("probe");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(world.activeScene().name(), "Level3");
    // The button was added by hand and is not part of the scene's data, so a real rebuild leaves
    // none behind, even though the scene's name is the same.
    EXPECT_EQ(world.find("TestButton"), nullptr) << "the scene was built anew";
    EXPECT_TRUE(GameManager::Instance);
}
