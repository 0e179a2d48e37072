#include "autoplay/HazardAreas.h"

#include <cmath>

#include "autoplay/LevelView.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "level/Alarm.h"
#include "level/ObstacleArea.h"

using engine::Vec3;

bool VolumeArea::covers(Vec3 p, float margin) const {
    // Into the volume's own frame (its turn about the up axis).
    const Vec3 local = engine::Quat::inverse(rotation_) * Vec3{p.x - centre_.x, 0, p.z - centre_.z};
    const float grow = margin + kBody;
    return std::fabs(local.x) <= halfX_ + grow && std::fabs(local.z) <= halfZ_ + grow;
}

std::vector<Vec3> VolumeArea::around(float margin) const {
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
    if (!box || !box->enabled()) return;
    const engine::Transform& t = e.transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 centre = t.position() + t.rotation() * Vec3{box->center.x * scale.x, 0,
                                                             box->center.z * scale.z};
    areas.push_back(std::make_unique<VolumeArea>(centre, t.rotation(),
                                                 std::fabs(box->size.x * scale.x) / 2,
                                                 std::fabs(box->size.z * scale.z) / 2));
}

}  // namespace

void HazardAreas::addAreas(const LevelView& view,
                           std::vector<std::unique_ptr<AvoidArea>>& areas) const {
    for (ObstacleArea* o : view.world().findObjectsOfType<ObstacleArea>()) addVolume(o->entity(), areas);
    for (Alarm* a : view.world().findObjectsOfType<Alarm>()) addVolume(a->entity(), areas);
}
