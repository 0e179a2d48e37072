/*
 * Turns the guards found in each frame into records that last from frame to frame. look() takes
 * the list from LevelView, finds or creates the guard's entry in byId_ by entity id, feeds its
 * track, and copies the result into watched_. The history lives in byId_, while watched_ is
 * rebuilt on each call and holds just the guards present at the last look. Registrations are
 * counted on a change between two looks, so a gap between calls can hide one.
 */
#include "autoplay/Lookout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ai/EnemyAI.h"
#include "ai/FieldOfView.h"
#include "ai/ViewConeColour.h"
#include "engine/core/Entity.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/MeshRenderer.h"

// The cone shows red while its guard chases, charges or strikes.
bool Lookout::redCone(const GuardSight& g) {
    auto* tint = g.entity->getComponentInChildren<ViewConeColour>();
    auto* cone = tint ? tint->entity().getComponent<engine::MeshRenderer>() : nullptr;
    // The drawn colour has to equal the alert colour exactly. The guard's AI state decides only
    // when the tint or its renderer is missing.
    if (cone) return cone->colour() == tint->alertColour;
    return g.ai->theAiType != E_AI_Type::Normal && g.ai->theAiType != E_AI_Type::Null;
}

void Lookout::look(double time) {
    watched_.clear();
    const std::string playerName = view_.playerName();
    for (const GuardSight& g : view_.guards()) {
        engine::Entity& e = *g.entity;
        auto it = byId_.find(e.id());
        if (it == byId_.end()) {
            const engine::NavAgent* agent = e.getComponent<engine::NavAgent>();
            // The turn rate is read once, when the guard is first seen; 360 degrees a second
            // stands in when it has no agent.
            const float turnRate = agent ? agent->angularSpeed : 360.0f;
            it = byId_.emplace(e.id(), Seen{WatchedGuard{GuardTrack(EnemyAI::kPatrolPeriod,
                                                                    turnRate,
                                                                    EnemyAI::kPatrolSpeed),
                                                         {}, true}})
                     .first;
        }
        Seen& seen = it->second;
        const engine::Vec3 forward = e.transform().forward();
        // Degrees from +z towards +x: a forward of (1,0,0) gives 90 and (0,0,-1) gives 180.
        const float heading = std::atan2(forward.x, forward.z) * 57.29578f;
        seen.guard.track.observe(time, e.transform().position(), heading);
        seen.guard.cone = {g.cone->viewRadius, g.cone->viewAngle};
        // The cone's tint and the icon show these; only the player's registration
        // counts (a friendly wanderer may be seen too).
        const std::vector<std::string> names = g.cone->registeredNames();
        const bool alarmed = !names.empty();
        const bool player = std::find(names.begin(), names.end(), playerName) != names.end();
        // Counts the change from unseen to seen, not the frames: a player registered for 40 looks
        // in a row adds 1, and being lost and registered again adds another.
        if (player && !seen.playerSeen) ++registrations_;
        seen.playerSeen = player;
        seen.guard.calm = !alarmed && !redCone(g);
        watched_.push_back(seen.guard);
    }
}
