#pragma once
// Which grass volumes a character's body volume touches, counted per pair so that
// leaving one tile while standing in the next keeps the character in grass. A tile
// that is cut or removed (or a body volume switched off) ends its contacts without
// an exit report, so the owner prunes them every frame.
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

class GrassContacts {
  public:
    // An enter or exit report between the owner's volume `own` and a "Grass" volume.
    void enter(engine::Collider& own, engine::Collider& grass);
    void exit(engine::Collider& own, engine::Collider& grass);
    // Drops contacts of which a volume has left the physics world; true when this
    // dropped the last one.
    bool prune();
    bool empty() const { return contacts_.empty(); }
    size_t size() const { return contacts_.size(); }
    void clear() { contacts_.clear(); }

  private:
    struct Contact {
        engine::Ref<engine::Collider> own, grass;
    };
    std::vector<Contact> contacts_;
};
