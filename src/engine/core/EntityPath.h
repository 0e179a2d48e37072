#pragma once
// Paths that name exactly one entity, as the automation driver writes and reads
// them (docs/driver.md):
//   "Player/Body"     names from a root, one per level;
//   "Banana[2]"       the third of the same-named siblings (counting from 0);
//                     where a name repeats among siblings, every one carries its index;
//   "Level1/Player"   a leading scene name limits the search to that scene;
//   "#412"            the entity with that id, and "#412/Model" below it;
//   "Grapes"          a bare name with no root of that name: the one entity of
//                     that name anywhere in the world.
// A path that fits several entities is an error naming them, never a silent pick.
#include <string>
#include <string_view>

namespace engine {

class Entity;
class World;

class EntityPath {
  public:
    // The path that resolves to `e` now; "#id" when a name on the way cannot be
    // written in a path (empty, holding '/', starting with '#' or ending in "[N]").
    static std::string of(const Entity& e);

    struct Found {
        Entity* entity = nullptr;
        bool refused = false;  // several entities fit, or the text is no path: not merely missing
        std::string error;     // set whenever `entity` is null
    };
    static Found resolve(World& world, std::string_view path);
};

}  // namespace engine
