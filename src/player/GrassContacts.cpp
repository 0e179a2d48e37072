/*
 * Keeps one list entry per enter report, duplicates included; an exit removes one matching entry,
 * and pruning removes pairs that have lost a volume.
 */
#include "player/GrassContacts.h"

#include <algorithm>

#include "engine/physics/Collider.h"

void GrassContacts::enter(engine::Collider& own, engine::Collider& grass) {
    contacts_.push_back({&own, &grass});
}

void GrassContacts::exit(engine::Collider& own, engine::Collider& grass) {
    auto it = std::find_if(contacts_.rbegin(), contacts_.rend(), [&](const Contact& c) {
        return c.own.get() == &own && c.grass.get() == &grass;
    });
    // A reverse iterator's base() lies one past its element, so next(it).base() is the match
    // itself.
    if (it != contacts_.rend()) contacts_.erase(std::next(it).base());
}

bool GrassContacts::prune() {
    if (contacts_.empty()) return false;
    std::erase_if(contacts_, [](const Contact& c) {
        return !c.own || !c.grass || !c.own->inPhysicsSystem() || !c.grass->inPhysicsSystem();
    });
    return contacts_.empty();
}
