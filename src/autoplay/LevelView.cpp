/*
 * Answers the autoplay's questions about a level by reading the live game objects afresh on every
 * call; the view itself holds only the world reference. Counters and states come from three
 * singletons (the game manager, the game data and the player), and each is tested for null first,
 * so a call made while one is missing gives a neutral answer such as 0, false, an empty name or
 * -1. Guards, grass and traversals are gathered by searching the world and handed back as new
 * vectors. The pointers inside a GuardSight still belong to the scene, so they are for use at
 * once, not for keeping.
 */
#include "autoplay/LevelView.h"

#include <cmath>

#include "ai/EnemyAI.h"
#include "ai/FieldOfView.h"
#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/nav/NavLink.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "flow/GameDate.h"
#include "flow/GameManager.h"
#include "framework/BasePanel.h"
#include "framework/UIManager.h"
#include "player/PlayerControllor.h"

using engine::Vec3;

// All three have to exist because the getters below hide a missing one behind a neutral value:
// health() would give 0 with no player, which looks just like a real reading.
bool LevelView::ready() const {
    return GameManager::Instance.get() && GameDate::Instance.get() &&
           PlayerControllor::Instance.get();
}

std::string LevelView::levelName() const {
    return world_.activeScene().name();
}

// The entity's id stands for the controller, so a caller can keep an earlier value and compare it
// to notice that another controller has taken over.
int LevelView::controller() const {
    GameManager* gm = GameManager::Instance.get();
    return gm ? gm->entity().id() : -1;
}

// With no player this gives the origin, which is also a real place on the map, so a caller has to
// know by other means, such as ready(), that the answer counts.
Vec3 LevelView::player() const {
    PlayerControllor* p = PlayerControllor::Instance.get();
    return p ? p->transform().position() : Vec3{};
}

std::string LevelView::playerName() const {
    PlayerControllor* p = PlayerControllor::Instance.get();
    return p ? p->entity().name() : std::string();
}

int LevelView::health() const {
    PlayerControllor* p = PlayerControllor::Instance.get();
    return p ? p->PlayerHP : 0;
}

int LevelView::fruit() const {
    GameDate* d = GameDate::Instance.get();
    return d ? d->PlayerCoin : 0;
}

int LevelView::fruitTarget() const {
    GameDate* d = GameDate::Instance.get();
    return d ? d->PlayerTaskCoin : 0;
}

int LevelView::keys() const {
    GameDate* d = GameDate::Instance.get();
    return d ? d->PlayerKey : 0;
}

int LevelView::freed() const {
    GameDate* d = GameDate::Instance.get();
    return d ? d->CurRecuseMan : 0;
}

bool LevelView::started() const {
    GameManager* gm = GameManager::Instance.get();
    // Running, with the joystick up to take the thumb.
    return gm && gm->GameType == E_GameType::Starting && gm->IsCanvas;
}

bool LevelView::lost() const {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->GameType == E_GameType::Lose;
}

bool LevelView::arrived() const {
    PlayerControllor* p = PlayerControllor::Instance.get();
    return p && p->isSuccess;
}

bool LevelView::traversing() const {
    PlayerControllor* p = PlayerControllor::Instance.get();
    return p && (p->IsJump() || p->IsCrawling());
}

// A panel that UIManager does not have counts as not shown, the same as one that is switched off
// itself or sits under a switched-off parent.
bool LevelView::panelShown(const char* name) {
    BasePanel* p = UIManager::GetInstance().GetPanel<BasePanel>(name);
    return p && p->entity().activeInHierarchy();
}

// The joystick goes the moment the player walks in (the exit button may take a
// frame or two to load the first time).
bool LevelView::inPuzzleView() {
    // The game type is tested as well because a missing joystick alone would also match states in
    // which the level is not running.
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->GameType == E_GameType::Starting && !panelShown("JoyStickPanel");
}

bool LevelView::houseShown() const {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->House.get() && gm->House->activeInHierarchy();
}

Vec3 LevelView::houseDoor() const {
    // The first active exit area wins. Without one the house's own position serves, even while the
    // house is still hidden, and without a house the result is the origin.
    for (engine::Entity* e : world_.findAllWithTag("SuccessArea"))
        if (e->activeInHierarchy()) return e->transform().position();
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->House.get() ? gm->House->transform().position() : Vec3{};
}

std::vector<GuardSight> LevelView::guards() const {
    std::vector<GuardSight> out;
    for (EnemyAI* ai : world_.findObjectsOfType<EnemyAI>()) {
        GuardSight g;
        g.entity = &ai->entity();
        g.ai = ai;
        g.cone = ai->entity().getComponent<FieldOfView>();
        // Guards without a cone are left out here, which is why Lookout::look can read g.cone
        // without testing it.
        if (g.cone) out.push_back(g);
    }
    return out;
}

std::vector<GrassTile> LevelView::grass() const {
    std::vector<GrassTile> out;
    for (engine::Entity* e : world_.findAllWithTag("Grass")) {
        if (!e->activeInHierarchy()) continue;
        GrassTile t;
        t.centre = e->transform().position();
        // A tile without a box collider keeps the half sizes of 1 that GrassTile starts with, and
        // its own position as the centre.
        if (auto* box = e->getComponent<engine::BoxCollider>()) {
            const Vec3 scale = e->transform().lossyScale();
            // The absolute value keeps the half size positive under a mirrored scale: size 4 with
            // scale -0.5 gives 2, halved to 1.
            t.halfX = std::fabs(box->size.x * scale.x) / 2;
            t.halfZ = std::fabs(box->size.z * scale.z) / 2;
            t.centre = e->transform().position() + e->transform().rotation() * box->center;
        }
        out.push_back(t);
    }
    return out;
}

std::vector<Traversal> LevelView::traversals() const {
    const engine::ProjectSettings& settings = engine::ProjectSettings::instance();
    // Each layer lookup can come back empty. The test before each dereference below then simply
    // finds no traversals of that kind.
    const auto vault = settings.layer("JumpWall"), crawl = settings.layer("Crawling");
    std::vector<Traversal> out;
    for (const auto& owned : world_.entities()) {
        engine::Entity& e = *owned;
        if (!e.activeInHierarchy()) continue;
        const bool isVault = vault && e.layer() == *vault, isCrawl = crawl && e.layer() == *crawl;
        if (!isVault && !isCrawl) continue;
        // The traversal's link is the obstacle's first child, switched off until used.
        engine::Transform* parent = &e.transform();
        // child(0) needs at least one child, so a bare obstacle on one of these layers is passed
        // over, as is one whose first child carries no link.
        if (parent->childCount() == 0) continue;
        engine::Entity& first = parent->child(0)->entity();
        auto* link = first.getComponent<engine::NavLink>();
        if (!link) continue;
        Traversal t;
        t.a = link->worldStart();
        t.b = link->worldEnd();
        t.crawl = isCrawl;
        // RoutePlanner turns these seconds into a walking length, so the constant picked here
        // decides how long a detour is preferred to the traversal.
        t.seconds = isCrawl ? PlayerControllor::kCrawlTime : PlayerControllor::kVaultTime;
        out.push_back(t);
    }
    return out;
}

// Both ends are put at height 0.9, so the ray runs level and the heights passed in play no part.
// From (0,0,0) to (3,0,4) the length is 5 and the direction (0.6, 0, 0.8).
bool LevelView::sightBlocked(Vec3 from, Vec3 to) const {
    static const uint32_t walls = engine::Physics::GetMask({"Wall"});
    const Vec3 a{from.x, 0.9f, from.z}, b{to.x, 0.9f, to.z};
    const Vec3 d = b - a;
    const float length = d.magnitude();
    // Points less than a millimetre apart count as in plain sight; this also keeps the division by
    // length below away from zero.
    if (length < 1e-3f) return false;
    return engine::Physics::raycast(world_, a, d / length, length, walls, false);
}
