// Trigger reports: timing and order of enter / stay / exit, which pairs report, who
// receives them, and volumes that stop being live.
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/physics/PhysicsSystem.h"

using namespace engine;
using namespace physics_test;
using V = std::vector<std::string>;

namespace {

class TriggerReports : public ::testing::Test {
  protected:
    void SetUp() override { reports().clear(); }
    void step() { world.step(0.02f); }
    // A static trigger box "Zone" at the origin and a kinematic body "Mover" with a small
    // sphere, away from it; both record their reports.
    void makeZoneAndMover() {
        zone = makeEntity(world, "Zone", {0, 0, 0});
        addBox(zone, {1, 1, 1}, true);
        zone->addComponent<ReportRecorder>();
        mover = makeEntity(world, "Mover", {5, 0, 0});
        addBody(mover);
        moverVolume = addSphere(mover, 0.25f);
        mover->addComponent<ReportRecorder>();
    }
    void moveTo(Entity* e, Vec3 p) { e->transform().setPosition(p); }

    World world;
    Entity* zone = nullptr;
    Entity* mover = nullptr;
    SphereCollider* moverVolume = nullptr;
};

}  // namespace

TEST_F(TriggerReports, EnterThenStayEveryStepThenExitOnce) {
    makeZoneAndMover();
    step();
    EXPECT_EQ(takeReports(), V{});

    moveTo(mover, {0.6f, 0, 0});  // the sphere reaches 0.1 into the box
    step();
    EXPECT_EQ(takeReports(), (V{"Zone.Enter(Mover)", "Mover.Enter(Zone)", "Zone.Stay(Mover)",
                                "Mover.Stay(Zone)"}));
    step();
    step();
    EXPECT_EQ(takeReports(),
              (V{"Zone.Stay(Mover)", "Mover.Stay(Zone)", "Zone.Stay(Mover)", "Mover.Stay(Zone)"}));

    moveTo(mover, {0.76f, 0, 0});  // 0.01 clear of the box
    step();
    EXPECT_EQ(takeReports(), (V{"Zone.Exit(Mover)", "Mover.Exit(Zone)"}));
    step();
    EXPECT_EQ(takeReports(), V{});
}

TEST_F(TriggerReports, TouchingCountsAsOverlapping) {
    makeZoneAndMover();
    moveTo(mover, {0.75f, 0, 0});  // sphere surface on the box face
    step();
    EXPECT_EQ(takeReports().size(), 4u);
}

TEST_F(TriggerReports, OnlyPairsWithATriggerAndABodyReport) {
    // Overlapping volumes at the origin, one pair per case, far apart from each other.
    struct Case {
        const char* name;
        bool aTrigger, aBody, bTrigger, bBody;
        bool reports;
    } cases[] = {
        {"trigger and free volume", true, false, false, false, false},
        {"two free triggers", true, false, true, false, false},
        {"trigger and body", true, false, false, true, true},
        {"trigger body and free volume", true, true, false, false, true},
        {"two bodies, no trigger", false, true, false, true, false},
        {"two trigger bodies", true, true, true, true, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        for (int side = 0; side < 2; ++side) {
            Entity* e = makeEntity(world, std::string(c.name) + (side ? " B" : " A"), {x, 0, 0});
            if (side ? c.bBody : c.aBody) addBody(e);
            addBox(e, {1, 1, 1}, side ? c.bTrigger : c.aTrigger);
            e->addComponent<ReportRecorder>();
        }
        x += 10;
    }
    step();
    auto got = takeReports();
    for (const Case& c : cases) {
        std::string a = std::string(c.name) + " A";
        bool any = std::any_of(got.begin(), got.end(),
                               [&](const std::string& r) { return r.rfind(a + ".", 0) == 0; });
        EXPECT_EQ(any, c.reports) << c.name;
    }
}

TEST_F(TriggerReports, VolumesOfOneBodyDoNotReportEachOther) {
    Entity* body = makeEntity(world, "Player", {0, 0, 0});
    addBody(body);
    addCapsule(body, 0.3f, 1.8f, 1);
    body->addComponent<ReportRecorder>();
    Entity* magnet = makeEntity(world, "Magnet", {0, 0, 0}, &body->transform());
    addSphere(magnet, 2.0f, true);
    magnet->addComponent<ReportRecorder>();
    step();
    EXPECT_EQ(takeReports(), V{});
}

TEST_F(TriggerReports, ChildVolumeReportsReachTheBodyEntityToo) {
    Entity* zone = makeEntity(world, "Zone", {0, 0, 0});
    addBox(zone, {1, 1, 1}, true);
    zone->addComponent<ReportRecorder>();
    Entity* player = makeEntity(world, "Player", {10, 0, 0});
    addBody(player);
    addCapsule(player, 0.3f, 1.8f, 1);
    player->addComponent<ReportRecorder>();
    // The feet box sits 10 units from the body, inside the zone.
    Entity* feet = makeEntity(world, "Feet", {-10, 0, 0}, &player->transform());
    Entity* deeper = makeEntity(world, "Deeper", {0, 0, 0}, &feet->transform());
    addBox(deeper, {0.2f, 0.2f, 0.2f});
    deeper->addComponent<ReportRecorder>();
    feet->addComponent<ReportRecorder>();  // between volume and body: receives nothing
    step();
    EXPECT_EQ(takeReports(), (V{"Zone.Enter(Deeper)", "Deeper.Enter(Zone)", "Player.Enter(Zone)",
                                "Zone.Stay(Deeper)", "Deeper.Stay(Zone)", "Player.Stay(Zone)"}));
}

namespace {
// Notes which of its own volumes each report came through.
class OwnVolumeRecorder : public Behaviour {
  public:
    void OnTriggerEnter(Collider& other) override {
        Collider* own = world().system<PhysicsSystem>()->reportingVolume();
        seen.push_back((own ? own->name() : std::string("none")) + "+" + other.name());
    }
    std::vector<std::string> seen;
};
}  // namespace

TEST_F(TriggerReports, HandlersLearnWhichOfTheirOwnVolumesTouched) {
    for (const char* name : {"Left", "Right"}) {
        Entity* zone = makeEntity(world, name, {name[0] == 'L' ? -3.0f : 3.0f, 0, 0});
        addBox(zone, {1, 1, 1}, true);
    }
    Entity* body = makeEntity(world, "Body", {-3, 0, 0});
    addBody(body);
    addSphere(body, 0.3f);
    Entity* arm = makeEntity(world, "Arm", {6, 0, 0}, &body->transform());
    addSphere(arm, 0.3f);
    auto* recorder = body->addComponent<OwnVolumeRecorder>();
    step();
    EXPECT_EQ(recorder->seen, (V{"Body+Left", "Arm+Right"}));
    EXPECT_EQ(world.system<PhysicsSystem>()->reportingVolume(), nullptr);
}

TEST_F(TriggerReports, LeavingWithoutExitAndComingBackWithAFreshEnter) {
    // Each way of taking the mover's volume out, then bringing it back while it still overlaps.
    struct Way {
        const char* name;
        void (*out)(Entity*, SphereCollider*);
        void (*back)(Entity*, SphereCollider*);
    } ways[] = {
        {"deactivate entity", [](Entity* e, SphereCollider*) { e->setActive(false); },
         [](Entity* e, SphereCollider*) { e->setActive(true); }},
        {"disable volume", [](Entity*, SphereCollider* s) { s->setEnabled(false); },
         [](Entity*, SphereCollider* s) { s->setEnabled(true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        World w;
        Entity* z = makeEntity(w, "Zone", {0, 0, 0});
        addBox(z, {1, 1, 1}, true);
        z->addComponent<ReportRecorder>();
        Entity* m = makeEntity(w, "Mover", {0, 0, 0});
        addBody(m);
        SphereCollider* s = addSphere(m, 0.25f);
        m->addComponent<ReportRecorder>();
        w.step(0.02f);
        takeReports();
        way.out(m, s);
        w.step(0.02f);
        w.step(0.02f);
        EXPECT_EQ(takeReports(), V{});
        EXPECT_EQ(w.system<PhysicsSystem>()->overlappingPairCount(), 0u);
        way.back(m, s);
        w.step(0.02f);
        EXPECT_EQ(takeReports(), (V{"Zone.Enter(Mover)", "Mover.Enter(Zone)", "Zone.Stay(Mover)",
                                    "Mover.Stay(Zone)"}));
    }
}

TEST_F(TriggerReports, DestroyedVolumeGivesNoExit) {
    makeZoneAndMover();
    moveTo(mover, {0, 0, 0});
    step();
    takeReports();
    world.destroy(mover);  // at the end of this frame
    step();
    EXPECT_EQ(takeReports(), (V{"Zone.Stay(Mover)", "Mover.Stay(Zone)"}));
    step();
    EXPECT_EQ(takeReports(), V{});
}

namespace {
// On its first enter, disables the volume named in `victim` and deactivates its own entity.
class Saboteur : public Behaviour {
  public:
    Collider* victim = nullptr;
    bool done = false;
    void OnTriggerEnter(Collider&) override {
        if (done) return;
        done = true;
        reports().push_back(name() + ".sabotage");
        victim->setEnabled(false);
        entity().setActive(false);
    }
};
}  // namespace

TEST_F(TriggerReports, HandlersMayTakeVolumesOutWhileReportsAreDelivered) {
    // Zone first, then two bodies entering in the same step: A's enter disables B's volume
    // and deactivates the zone; nothing more is delivered to or about either.
    Entity* z = makeEntity(world, "Zone", {0, 0, 0});
    addBox(z, {1, 1, 1}, true);
    auto* sab = z->addComponent<Saboteur>();
    z->addComponent<ReportRecorder>();
    Entity* a = makeEntity(world, "A", {0, 0, 0});
    addBody(a);
    addSphere(a, 0.2f);
    a->addComponent<ReportRecorder>();
    Entity* b = makeEntity(world, "B", {0, 0, 0});
    addBody(b);
    sab->victim = addSphere(b, 0.2f);
    b->addComponent<ReportRecorder>();
    step();
    EXPECT_EQ(takeReports(), V{"Zone.sabotage"});
    z->setActive(true);
    step();
    // The zone is live again under a new registration, later than A's: A's side comes first.
    EXPECT_EQ(takeReports(), (V{"A.Enter(Zone)", "Zone.Enter(A)", "A.Stay(Zone)", "Zone.Stay(A)"}));
}

TEST_F(TriggerReports, SimultaneousEntersComeInTheOrderVolumesWentLive) {
    Entity* z = makeEntity(world, "Zone", {0, 0, 0});
    addBox(z, {1, 1, 1}, true);
    std::vector<Entity*> movers;
    for (const char* n : {"C", "A", "B"}) {
        Entity* m = makeEntity(world, n, {0, 0, 0});
        addBody(m);
        addSphere(m, 0.1f);
        m->addComponent<ReportRecorder>();
    }
    step();
    EXPECT_EQ(takeReports(), (V{"C.Enter(Zone)", "C.Stay(Zone)", "A.Enter(Zone)", "A.Stay(Zone)",
                                "B.Enter(Zone)", "B.Stay(Zone)"}));
}

TEST_F(TriggerReports, ScaleFromTransformsReachesOverlaps) {
    // A unit trigger box under a parent scaled 4x along x reaches from -2 to 2.
    Entity* parent = makeEntity(world, "Scaled", {0, 0, 0});
    parent->transform().setLocalScale({4, 1, 1});
    Entity* z = makeEntity(world, "Zone", {0, 0, 0}, &parent->transform());
    addBox(z, {1, 1, 1}, true);
    z->addComponent<ReportRecorder>();
    Entity* m = makeEntity(world, "Mover", {1.8f, 0, 0});
    addBody(m);
    addSphere(m, 0.1f);
    step();
    EXPECT_EQ(takeReports(), (V{"Zone.Enter(Mover)", "Zone.Stay(Mover)"}));
    parent->transform().setLocalScale({3, 1, 1});  // now to 1.5: the mover is out
    step();
    EXPECT_EQ(takeReports(), (V{"Zone.Exit(Mover)"}));
}

TEST_F(TriggerReports, ShapePairsOverlapExactlyWhereTheirSurfacesMeet) {
    // A trigger at the origin and a body's volume placed `gap` beyond touching it; each
    // case in its own world. Sphere and capsule pairs are decided on our own shapes, box
    // with box or capsule by Bullet.
    enum Shape { Sphere, CapsuleUp, CapsuleAcross, Box };
    struct Case {
        Shape trigger, mover;
        Vec3 dir;     // the mover lies this way from the origin (a unit axis)
        float touch;  // centre distance at which the surfaces touch
    } cases[] = {
        {Sphere, Sphere, {1, 0, 0}, 1.0f},
        {CapsuleUp, CapsuleUp, {1, 0, 0}, 1.0f},      // side by side, parallel
        {CapsuleUp, CapsuleUp, {0, 1, 0}, 2.0f},      // end to end
        {CapsuleUp, CapsuleAcross, {0, 0, 1}, 1.0f},  // crossing
        {CapsuleUp, CapsuleAcross, {0, 1, 0}, 1.5f},  // lying across its top
        {Box, Sphere, {1, 0, 0}, 1.0f},
        {CapsuleUp, Box, {1, 0, 0}, 1.0f},
        {Box, Box, {0, 0, 1}, 1.0f},
    };
    auto add = [](Entity* e, Shape s, bool trigger) {
        switch (s) {
            case Sphere:
                addSphere(e, 0.5f, trigger);
                break;
            case CapsuleUp:
                addCapsule(e, 0.5f, 2.0f, 1, trigger);
                break;
            case CapsuleAcross:
                addCapsule(e, 0.5f, 2.0f, 0, trigger);
                break;
            case Box:
                addBox(e, {1, 1, 1}, trigger);
                break;
        }
    };
    int index = 0;
    for (const Case& c : cases) {
        for (float gap : {-0.01f, 0.0f, 0.01f}) {
            SCOPED_TRACE(std::string("case ") + std::to_string(index) + " gap " +
                         std::to_string(gap));
            World w;
            Entity* zone = makeEntity(w, "Zone", {0, 0, 0});
            add(zone, c.trigger, true);
            zone->addComponent<ReportRecorder>();
            Entity* m = makeEntity(w, "Mover", c.dir * (c.touch + gap));
            addBody(m);
            add(m, c.mover, false);
            w.step(0.02f);
            EXPECT_EQ(takeReports().size(), gap <= 0 ? 2u : 0u);
        }
        ++index;
    }
}

TEST_F(TriggerReports, AVolumeMovedUnderAnotherBodyReportsToThatBody) {
    Entity* zone = makeEntity(world, "Zone", {0, 0, 0});
    addBox(zone, {1, 1, 1}, true);
    Entity* left = makeEntity(world, "Left", {-10, 0, 0});
    addBody(left);
    left->addComponent<ReportRecorder>();
    Entity* right = makeEntity(world, "Right", {10, 0, 0});
    addBody(right);
    right->addComponent<ReportRecorder>();
    Entity* hand = makeEntity(world, "Hand", {10, 0, 0}, &left->transform());
    addSphere(hand, 0.2f);
    step();
    EXPECT_EQ(takeReports(), (V{"Left.Enter(Zone)", "Left.Stay(Zone)"}));
    // Still in the zone, now carried by the other body.
    hand->transform().setParent(&right->transform(), true);
    step();
    EXPECT_EQ(takeReports(), V{"Right.Stay(Zone)"});
}

// What moves or reshapes a volume without touching its own transform still reaches it:
// a parent that moves, a size that grows, a trigger flag that is cleared and set again.
TEST_F(TriggerReports, ChangesBesideTheVolumesOwnTransformReachItsOverlaps) {
    Entity* holder = makeEntity(world, "Holder", {5, 0, 0});
    Entity* zone = makeEntity(world, "Zone", {0, 0, 0}, &holder->transform());
    BoxCollider* box = addBox(zone, {1, 1, 1}, true);
    zone->addComponent<ReportRecorder>();
    Entity* player = makeEntity(world, "Player", {0, 0, 0});
    addBody(player);
    addSphere(player, 0.25f);
    step();
    step();
    EXPECT_EQ(takeReports(), V{});

    holder->transform().setPosition({0.5f, 0, 0});
    step();
    EXPECT_EQ(takeReports(), (V{"Zone.Enter(Player)", "Zone.Stay(Player)"}));
    holder->transform().setPosition({2, 0, 0});
    step();
    EXPECT_EQ(takeReports(), (V{"Zone.Exit(Player)"}));

    box->size = {4, 1, 1};
    step();
    EXPECT_EQ(takeReports(), (V{"Zone.Enter(Player)", "Zone.Stay(Player)"}));
    box->isTrigger = false;
    step();
    EXPECT_EQ(takeReports(), (V{"Zone.Exit(Player)"}));
    step();
    EXPECT_EQ(takeReports(), V{});
    box->isTrigger = true;
    step();
    EXPECT_EQ(takeReports(), (V{"Zone.Enter(Player)", "Zone.Stay(Player)"}));
}
