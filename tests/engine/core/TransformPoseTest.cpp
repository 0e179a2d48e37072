// World poses are kept between reads: every change of a local value or a parent,
// anywhere above, must reach what is read next (position, rotation, lossy scale
// and the world matrix), also for a transform read earlier and for deep chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// The reference pose for the checks below. `composed` builds it from local values alone and
// `expectCurrent` holds it against the four world reads, so a kept value that missed a change
// shows up as a difference. The scale is a per-axis product down the chain while the matrix is a
// full product, so the two can disagree once a turned child sits under an uneven scale; both are
// kept for that reason.
struct Expected {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    Mat4 matrix;
};

// The world pose composed from the local values down the chain, read afresh.
Expected composed(const Transform& t) {
    // Needed by both branches: for a transform without a parent it is the whole world matrix,
    // below one it is the right-hand factor.
    Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    // Without a parent the local values are the world values, which ends the recursion.
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale(), local};
    Expected p = composed(*t.parent());
    // The order matters: the parent's scale stretches the local position along the parent's axes,
    // the parent's rotation turns the result, and only then is the parent's position added. A
    // child at (1, 2, 3) under an unturned, unscaled parent at (0, 1, 0) lands at (1, 3, 3). The
    // position uses the per-axis scale and is not taken from the matrix.
    return {p.position + p.rotation * Vec3::scale(p.scale, t.localPosition()),
            p.rotation * t.localRotation(), Vec3::scale(p.scale, t.localScale()), p.matrix * local};
}

// The tolerance grows with the length of `b`, so the expected value has to be the second argument.
// A length of 50 allows 0.005 per axis; a length of 1 or less allows 1e-4, which keeps comparisons
// with zero possible.
void expectNear(Vec3 a, Vec3 b, const std::string& what) {
    const float tol = 1e-4f * std::max(1.0f, b.magnitude());
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Each element has its own tolerance, taken from the expected element: a large translation does
// not loosen the check of the small rotation terms beside it.
void expectMatrixNear(const Mat4& a, const Mat4& b, const std::string& what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], 1e-4f * std::max(1.0f, std::fabs(b.m[i])))
            << what << " [" << i << "]";
}

void expectRotationNear(Quat a, Quat b, const std::string& what) {
    // q and -q are one rotation: compare what they do to two axes.
    expectNear(a * Vec3::right(), b * Vec3::right(), what + " (rotation)");
    // One axis would not be enough, because a wrong turn about `right` leaves `right` in place.
    // With two axes fixed the third follows from them.
    expectNear(a * Vec3::up(), b * Vec3::up(), what + " (rotation)");
}

// `composed` runs first and asks only for local values and parents. The world reads then come in a
// fixed order, so tests that care which single value was read earlier do that read themselves
// before calling this.
void expectCurrent(const Transform& t, const std::string& what) {
    Expected e = composed(t);
    expectNear(t.position(), e.position, what + " (position)");
    expectRotationNear(t.rotation(), e.rotation, what);
    expectNear(t.lossyScale(), e.scale, what + " (scale)");
    expectMatrixNear(t.worldMatrix(), e.matrix, what + " (matrix)");
}

// Reads every world value, so that all of them are kept.
void readAll(const Transform& t) {
    (void)t.position();
    (void)t.rotation();
    (void)t.lossyScale();
    (void)t.worldMatrix();
}

}  // namespace

TEST(TransformPose, AChildFollowsEveryChangeOfItsParentMadeAfterItWasRead) {
    struct Change {
        const char* name;
        std::function<void(Transform&)> apply;
    };
    // The expectation is derived from whatever local values a change leaves behind. These cases
    // therefore check that the world reads agree with the local values, not that `setPosition` or
    // `lookAt` reaches the target it is given.
    const std::vector<Change> changes = {
        {"setLocalPosition",
         [](Transform& t) {
             t.setLocalPosition({4, -1, 2});
         }},
        {"setPosition",
         [](Transform& t) {
             t.setPosition({-3, 0, 7});
         }},
        {"translate",
         [](Transform& t) {
             t.translate({0, 2, 0});
         }},
        {"setLocalRotation", [](Transform& t) { t.setLocalRotation(Quat::euler(0, 90, 0)); }},
        {"setLocalEulerAngles",
         [](Transform& t) {
             t.setLocalEulerAngles({30, 0, 10});
         }},
        {"setRotation", [](Transform& t) { t.setRotation(Quat::euler(0, 0, 45)); }},
        {"setEulerAngles",
         [](Transform& t) {
             t.setEulerAngles({-20, 60, 0});
         }},
        {"rotate",
         [](Transform& t) {
             t.rotate({0, 15, 0});
         }},
        {"lookAt",
         [](Transform& t) {
             t.lookAt({10, 3, -4});
         }},
        {"setLocalScale",
         [](Transform& t) {
             t.setLocalScale({2, 0.5f, 3});
         }},
    };
    for (const Change& change : changes) {
        // A new world for each change, so no case starts from the pose that the previous one left.
        World world;
        Entity* root = world.createEntity("Root");
        root->transform().setLocalPosition({0, 1, 0});
        Entity* parent = world.createEntity("Parent", &root->transform());
        parent->transform().setLocalPosition({1, 2, 3});
        parent->transform().setLocalEulerAngles({0, 30, 0});
        Entity* child = world.createEntity("Child", &parent->transform());
        child->transform().setLocalPosition({1, 0, 0});
        Entity* grandchild = world.createEntity("Grandchild", &child->transform());
        // Together with the child's (1, 0, 0) this puts the grandchild at (1, 1, 0.5) in the
        // parent's space. It lies on none of the parent's axes, so turning or scaling the parent
        // moves it just as shifting does, which the last check of the loop needs.
        grandchild->transform().setLocalPosition({0, 1, 0.5f});
        // The child is not read directly here, so the chain is checked with a link that was at
        // most read on behalf of the grandchild.
        readAll(grandchild->transform());
        readAll(parent->transform());

        const Vec3 before = grandchild->transform().position();
        change.apply(parent->transform());
        // The parent is read first on purpose: its values are fresh by the time the child is
        // asked, and the child must still notice that they changed.
        expectCurrent(parent->transform(), std::string(change.name) + ": parent");
        expectCurrent(child->transform(), std::string(change.name) + ": child");
        expectCurrent(grandchild->transform(), std::string(change.name) + ": grandchild");
        // Guards the test itself. If a change did nothing, the composed pose would stay the same
        // too and the checks above would pass without proving anything.
        EXPECT_NE(grandchild->transform().position(), before) << change.name;
    }
}

TEST(TransformPose, AReparentedSubtreeFollowsItsNewParentAndNoLongerTheOld) {
    World world;
    Entity* a = world.createEntity("A");
    a->transform().setLocalPosition({10, 0, 0});
    Entity* b = world.createEntity("B");
    b->transform().setLocalPosition({0, 0, 5});
    b->transform().setLocalEulerAngles({0, 90, 0});
    Entity* c = world.createEntity("C", &a->transform());
    c->transform().setLocalPosition({1, 0, 0});
    Entity* d = world.createEntity("D", &c->transform());
    d->transform().setLocalPosition({0, 2, 0});
    readAll(d->transform());
    // 10 + 1 along x and 2 along y; with no turn or scale involved, whole numbers can be compared
    // without a tolerance.
    EXPECT_EQ(d->transform().position(), (Vec3{11, 2, 0}));
    // Taken after the reads and before the move, so a difference later comes from the reparenting.
    const auto stampA = a->transform().hierarchyStamp(), stampC = c->transform().hierarchyStamp(),
               stampD = d->transform().hierarchyStamp();

    // Local values kept: the subtree is placed by B now.
    c->transform().setParent(&b->transform(), false);
    expectCurrent(d->transform(), "under B");
    // A second way to the same point: C is unturned and unscaled, so D sits at (1, 0, 0) + (0, 2,
    // 0) = (1, 2, 0) in B's space.
    expectNear(d->transform().position(), b->transform().transformPoint({1, 2, 0}), "under B");
    EXPECT_NE(c->transform().hierarchyStamp(), stampC);
    EXPECT_NE(d->transform().hierarchyStamp(), stampD);
    // Losing a child is no change in what stands above A, so its stamp stays, while C and D, whose
    // chain changed, both get a new one.
    EXPECT_EQ(a->transform().hierarchyStamp(), stampA);

    const Vec3 underB = d->transform().position();
    a->transform().setLocalPosition({-50, 0, 0});
    // Compared without a tolerance, since A is no longer above D and nothing that D depends on has
    // changed.
    EXPECT_EQ(d->transform().position(), underB);
    b->transform().setLocalPosition({0, 0, 6});
    expectCurrent(d->transform(), "B moved");
    // B has no parent, so moving it from z 5 to 6 shifts everything below by (0, 0, 1), whatever
    // B's own turn is.
    expectNear(d->transform().position(), underB + Vec3{0, 0, 1}, "B moved");

    // World pose kept: taken out, it stays where it was and stops following B.
    c->transform().setParent(nullptr, true);
    expectNear(d->transform().position(), underB + Vec3{0, 0, 1}, "taken out");
    b->transform().setLocalPosition({0, 0, 20});
    // A link left over would show clearly here: B goes from z 6 to 20 and would carry D 14 units
    // along.
    expectNear(d->transform().position(), underB + Vec3{0, 0, 1}, "taken out, B moved");
    // C has no parent now, so this also checks that the local values it was given on the way out
    // reproduce the kept world pose.
    expectCurrent(d->transform(), "taken out");
}

TEST(TransformPose, ScaleComposesAxisByAxisForTheLossyScaleAndExactlyInTheMatrix) {
    World world;
    Entity* parent = world.createEntity("Parent");
    parent->transform().setLocalScale({2, 1, 1});
    Entity* child = world.createEntity("Child", &parent->transform());
    child->transform().setLocalEulerAngles({0, 0, 90});
    child->transform().setLocalScale({1, 3, 1});
    const Transform& t = child->transform();
    const Vec3 childX = Quat::euler(0, 0, 90) * Vec3::right();
    const Vec3 childY = Quat::euler(0, 0, 90) * Vec3::up();
    readAll(t);
    // Per-axis products that ignore the child's turn: 2 * 1, 1 * 3 and 1 * 1.
    expectNear(t.lossyScale(), {2, 3, 1}, "lossy");
    // The matrix's axes are the parent's scale applied to the child's turned axes.
    const Mat4& m = t.worldMatrix();
    // An axis is a column of the matrix, so the row index runs while the column stays. The child's
    // x axis points along the parent's y, where the scale is 1, so its length is 1 although the
    // lossy scale says 2.
    expectNear({m.at(0, 0), m.at(1, 0), m.at(2, 0)}, Vec3::scale({2, 1, 1}, childX), "x axis");
    // The child's y axis lies along the parent's x: 3 from its own scale times 2 from the parent
    // gives a length of 6, where the lossy scale says 3.
    expectNear({m.at(0, 1), m.at(1, 1), m.at(2, 1)}, Vec3::scale({2, 1, 1}, childY * 3), "y axis");

    parent->transform().setLocalScale({1, 1, 4});
    expectNear(t.lossyScale(), {1, 3, 4}, "lossy after");
    const Mat4& after = t.worldMatrix();
    // The parent's x scale is back to 1, so the axis shrinks from 6 to 3. The new factor of 4 on z
    // does not touch it, but does appear in the lossy scale.
    expectNear({after.at(0, 1), after.at(1, 1), after.at(2, 1)}, childY * 3, "y axis after");
    expectCurrent(t, "after");
}

TEST(TransformPose, DeepChainsStayCurrentWhateverWasReadBeforeAChange) {
    World world;
    std::vector<Transform*> chain;
    for (int i = 0; i < 40; ++i) {
        std::string name = "N";
        name += std::to_string(i);
        // The first entity has no parent and each later one hangs under the one before, giving a
        // single line of 40. The stored addresses must stay valid while more entities are created.
        Entity* e = world.createEntity(name, chain.empty() ? nullptr : chain.back());
        e->transform().setLocalPosition({0, 1, 0.1f});
        e->transform().setLocalEulerAngles({0, 3, 5});
        // Close to 1 because the factors multiply down the chain: over 40 links 1.01 grows to
        // about 1.49 and 0.99 falls to about 0.67. They are uneven enough to matter and still keep
        // the numbers small.
        e->transform().setLocalScale({1.01f, 1, 0.99f});
        chain.push_back(&e->transform());
    }
    Transform& root = *chain.front();
    Transform& middle = *chain[20];
    Transform& leaf = *chain.back();
    // Every world value of the leaf is read once up front, so each later step starts from values
    // that were already kept.
    readAll(leaf);

    root.setLocalPosition({5, 0, 0});
    expectCurrent(leaf, "root moved");

    // Only the middle read after a change: the leaf below it must still be updated.
    root.setLocalEulerAngles({0, 40, 0});
    // This read can bring the upper part of the chain up to date while the 19 links below still
    // hold old values. The leaf must not conclude from a fresh ancestor that nothing has changed.
    readAll(middle);
    expectCurrent(leaf, "middle read first");

    // Only the leaf's position read, then a change between: both must follow.
    root.setLocalScale({2, 2, 2});
    (void)leaf.position();
    // The changed link lies between the root and the leaf, so the leaf has two changes to catch up
    // with: its position has seen the first one, while its other values were last read before
    // both.
    chain[10]->setLocalPosition({0, 3, 0});
    expectCurrent(leaf, "after a position read");

    // Only the leaf's matrix read, then a change between: both must follow.
    root.setLocalPosition({-5, 0, 0});
    (void)leaf.worldMatrix();
    // The same with the roles swapped: now the matrix has seen the root's move and the position
    // has not, and the change comes nearer to the leaf.
    chain[30]->setLocalRotation(Quat::euler(10, 0, 0));
    expectCurrent(leaf, "after a matrix read");
}

// A reader that keeps the pose stamp beside what it read sees a new stamp after any
// change that can move the pose, however many changes came while nobody read it, and
// the same stamp while nothing changed. Read each way the world pose is read.
TEST(TransformPose, ThePoseStampChangesAfterEveryChangeThatCanMoveThePose) {
    World world;
    Entity* root = world.createEntity("Root");
    Entity* mid = world.createEntity("Mid", &root->transform());
    Entity* leaf = world.createEntity("Leaf", &mid->transform());
    Entity* other = world.createEntity("Other");
    Transform& t = leaf->transform();
    // The stamp has to work for a reader that asks only for the position and for one that asks
    // only for the matrix, so each way runs through all the changes alone.
    const std::function<void()> reads[] = {[&] { (void)t.position(); },
                                           [&] { (void)t.worldMatrix(); }};
    // The list runs twice on the same entities, once per way of reading. Each change therefore
    // starts from the current state; a fixed target value would be no change at all in the second
    // round.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"own position", [&] { t.setLocalPosition(t.localPosition() + Vec3{1, 0, 0}); }},
        {"own rotation", [&] { t.rotate(Quat::angleAxis(10, Vec3::up())); }},
        {"own scale", [&] { t.setLocalScale(t.localScale() * 2.0f); }},
        {"grandparent moved twice",
         [&] {
             // Looked up when the change runs, because the last case swaps what stands above
             // `mid`: it is `root` in the first round and `other` in the second.
             Transform& grandparent = *mid->transform().parent();
             grandparent.setLocalPosition(grandparent.localPosition() + Vec3{0, 1, 0});
             // The second move comes with no read in between, when the first has not yet been
             // taken up by a reader.
             grandparent.setLocalPosition(grandparent.localPosition() + Vec3{0, 1, 0});
         }},
        {"parent turned", [&] { mid->transform().rotate(Vec3{0, 30, 0}); }},
        {"reparented",
         [&] {
             // Switches to whichever of the two is not the parent now, so that both rounds really
             // reparent. By the second switch both have been raised by 2, so the stamp has to
             // change with the parent even though the pose comes out the same.
             Transform* next = mid->transform().parent() == &root->transform()
                                   ? &other->transform()
                                   : &root->transform();
             mid->transform().setParent(next, false);
         }},
    };
    for (const auto& read : reads)
        for (const auto& c : changes) {
            read();
            // Taken after a read, so that the change of the previous case is already accounted
            // for.
            const auto stamp = t.poseStamp();
            // Reading again, and reading an ancestor, must not count as a change.
            read();
            (void)mid->transform().parent()->position();
            EXPECT_EQ(t.poseStamp(), stamp) << c.name;
            c.change();
            // No world value is read between the change and this line, so `poseStamp()` has to
            // notice the change by itself.
            EXPECT_NE(t.poseStamp(), stamp) << c.name;
        }
}
