/*
 * Turns box colliders into flat, turned rectangles that a walk keeps out of. addAreas gathers them
 * from active entities, and each rectangle keeps the place and size it had then, asking its
 * collider later only whether it is still there and on. covers tests a point against the grown
 * rectangle; around gives corners to bend a way by.
 */
#include "autoplay/HazardAreas.h"

#include <cmath>

#include "autoplay/LevelView.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "level/Alarm.h"
#include "level/ObstacleArea.h"
#include "puzzles/PuzzleStation.h"

using engine::Vec3;

VolumeArea::VolumeArea(engine::BoxCollider& volume) : volume_(&volume), watched_(true) {
    const engine::Transform& t = volume.transform();
    const Vec3 scale = t.lossyScale();
    centre_ = t.position() + t.rotation() * Vec3{volume.center.x * scale.x, 0, volume.center.z * scale.z};
    rotation_ = t.rotation();
    // A mirrored scale is negative, and a negative half size could leave nothing covered: size 2
    // at scale -1.5 gives 1.5.
    halfX_ = std::fabs(volume.size.x * scale.x) / 2;
    halfZ_ = std::fabs(volume.size.z * scale.z) / 2;
}

bool VolumeArea::gone() const {
    // An area built from plain numbers has no volume, and its empty reference would otherwise read
    // as gone.
    if (!watched_) return false;
    engine::BoxCollider* box = volume_.get();
    return !box || !box->enabled() || !box->entity().activeInHierarchy();
}

bool VolumeArea::covers(Vec3 p, float margin) const {
    if (gone()) return false;
    // Into the volume's own frame (its turn about the up axis).
    const Vec3 local = engine::Quat::inverse(rotation_) * Vec3{p.x - centre_.x, 0, p.z - centre_.z};
    const float grow = margin + kBody;
    return std::fabs(local.x) <= halfX_ + grow && std::fabs(local.z) <= halfZ_ + grow;
}

std::vector<Vec3> VolumeArea::around(float margin) const {
    // The margin here must exceed the one covers is asked with, as its edge counts as covered:
    // LevelRun passes 0.55 against 0.3, so corners stand 0.25 clear.
    const float x = halfX_ + kBody + margin, z = halfZ_ + kBody + margin;
    std::vector<Vec3> out;
    for (const auto& [sx, sz] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        const Vec3 p = rotation_ * Vec3{float(sx) * x, 0, float(sz) * z};
        out.push_back({centre_.x + p.x, 0, centre_.z + p.z});
    }
    return out;
}

namespace {

void addVolume(engine::Entity& e, std::vector<std::unique_ptr<AvoidArea>>& areas) {
    if (!e.activeInHierarchy()) return;
    auto* box = e.getComponent<engine::BoxCollider>();
    if (box && box->enabled()) areas.push_back(std::make_unique<VolumeArea>(*box));
}

}  // namespace

void HazardAreas::addAreas(const LevelView& view,
                           std::vector<std::unique_ptr<AvoidArea>>& areas) const {
    for (ObstacleArea* o : view.world().findObjectsOfType<ObstacleArea>()) addVolume(o->entity(), areas);
    for (Alarm* a : view.world().findObjectsOfType<Alarm>()) addVolume(a->entity(), areas);
    for (PuzzleStation* s : view.world().findObjectsOfType<PuzzleStation>())
        if (!s->alreadySuccess) addVolume(s->entity(), areas);
}
