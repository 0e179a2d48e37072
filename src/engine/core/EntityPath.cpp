/*
 * Turns an entity into a path and a path back into an entity. Both directions split names and
 * indices with segmentOf() and leave out children whose destruction is requested, so the index
 * written by of() is the one walk() counts to. resolve() tries an id, then a leading scene name,
 * then the roots of the world, and last a bare name anywhere. A refused result ends the search,
 * while a plain miss lets it go on to the next way of reading the path.
 */
#include "engine/core/EntityPath.h"

#include <cctype>
#include <optional>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace engine {

namespace {

constexpr size_t kListed = 5;  // candidates an ambiguity error names

std::string quoted(std::string_view text) {
    std::string q(1, '"');
    q += text;
    q += '"';
    return q;
}

std::string idPath(int id) {
    std::string p(1, '#');
    p += std::to_string(id);
    return p;
}

struct Segment {
    std::string_view name;
    std::optional<size_t> index;
};

// "Name[3]" is the name and index 3; any other text is a plain name.
Segment segmentOf(std::string_view text) {
    if (text.size() < 3 || text.back() != ']') return {text, std::nullopt};
    size_t open = text.rfind('[');
    // Needs one to nine digits between the brackets, so "a[]" stays a plain name and the index
    // cannot overflow.
    if (open == std::string_view::npos || open + 2 > text.size() - 1 || text.size() - open > 11)
        return {text, std::nullopt};
    size_t index = 0;
    for (size_t i = open + 1; i + 1 < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return {text, std::nullopt};
        // Builds the number digit by digit: for "Banana[12]" it is 1, then 1 * 10 + 2 = 12.
        index = index * 10 + size_t(text[i] - '0');
    }
    return {text.substr(0, open), index};
}

// A name such as "Wave[2]" is rejected because reading it back would take the 2 as an index.
bool writable(const std::string& name) {
    return !name.empty() && name.front() != '#' && name.find('/') == std::string::npos &&
           !segmentOf(name).index;
}

std::vector<Entity*> siblingsOf(const Entity& e) {
    std::vector<Entity*> out;
    if (const Transform* p = e.transform().parent()) {
        for (Transform* c : p->children())
            if (!c->entity().destroyRequested()) out.push_back(&c->entity());
        return out;
    }
    // Roots have no parent to list them, so the world's roots count as their siblings, as they do
    // in resolve().
    return e.world().roots();
}

std::vector<Entity*> childrenOf(const Entity& e) {
    std::vector<Entity*> out;
    for (Transform* c : e.transform().children())
        if (!c->entity().destroyRequested()) out.push_back(&c->entity());
    return out;
}

std::string listOf(const std::vector<Entity*>& found) {
    std::string out;
    // With seven entities found, five paths are written and ", ..." stands for the rest.
    for (size_t i = 0; i < found.size() && i < kListed; ++i)
        out += (i ? ", " : "") + EntityPath::of(*found[i]);
    if (found.size() > kListed) out += ", ...";
    return out;
}

EntityPath::Found missing(std::string_view path) {
    return {nullptr, false, "no entity " + quoted(path)};
}

EntityPath::Found ambiguous(std::string_view path, const std::vector<Entity*>& found,
                            const char* advice) {
    return {nullptr, true,
            quoted(path) + " fits " + std::to_string(found.size()) + " entities (" + listOf(found) +
                "); " + advice + " or an id such as " + idPath(found.front()->id())};
}

// Walks `segments` down from `level` (the candidates for the first one).
EntityPath::Found walk(std::string_view path, std::vector<Entity*> level,
                       const std::vector<std::string_view>& segments) {
    // Callers pass at least one segment, so this is set by the time the loop ends without an
    // error.
    Entity* at = nullptr;
    for (std::string_view text : segments) {
        Segment s = segmentOf(text);
        std::vector<Entity*> named;
        for (Entity* e : level)
            if (e->name() == s.name) named.push_back(e);
        // The index counts only siblings of the same name: among Banana, Apple, Banana,
        // "Banana[1]" is the third entity. An index is also accepted where the name is unique, as
        // "Apple[0]".
        if (s.index) {
            if (*s.index >= named.size()) return missing(path);
            at = named[*s.index];
        } else if (named.size() == 1) {
            at = named.front();
        } else if (named.empty()) {
            return missing(path);
        } else {
            return ambiguous(path, named, "give the sibling's index");
        }
        level = childrenOf(*at);
    }
    return {at, false, {}};
}

// The pieces point into the text of `path`, which must outlive them. Empty pieces are kept, "a//b"
// giving "a", "" and "b", so that resolve() can refuse them.
std::vector<std::string_view> split(std::string_view path) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t slash; (slash = path.find('/', start)) != std::string_view::npos; start = slash + 1)
        out.push_back(path.substr(start, slash - start));
    out.push_back(path.substr(start));
    return out;
}

}  // namespace

std::string EntityPath::of(const Entity& e) {
    std::string path;
    for (const Transform* t = &e.transform(); t; t = t->parent()) {
        const Entity* at = &t->entity();
        // One unwritable name, even an ancestor's, replaces the whole path with the id of `e`
        // itself.
        if (!writable(at->name())) return idPath(e.id());
        std::string segment = at->name();
        size_t before = 0, same = 0;
        bool passed = false;
        for (Entity* s : siblingsOf(*at)) {
            if (s == at) passed = true;
            if (s->name() != at->name()) continue;
            ++same;
            // Counts the namesakes ahead of this entity, which is its index: the second of two
            // Bananas has before = 1 and same = 2, giving "Banana[1]".
            if (!passed) ++before;
        }
        if (same > 1) {
            segment += '[';
            segment += std::to_string(before);
            segment += ']';
        }
        // The loop climbs from the entity to its root, so each segment goes in front.
        path = path.empty() ? segment : segment + "/" + path;
    }
    return path;
}

EntityPath::Found EntityPath::resolve(World& world, std::string_view path) {
    if (path.empty()) return {nullptr, true, "an empty path names no entity"};
    std::vector<std::string_view> segments = split(path);
    for (std::string_view s : segments)
        if (s.empty()) return {nullptr, true, quoted(path) + " has an empty name"};

    if (segments.front().front() == '#') {
        std::string_view digits = segments.front().substr(1);
        int id = 0;
        // At most nine digits, so the number fits an int.
        bool ok = !digits.empty() && digits.size() < 10;
        for (char c : digits) {
            ok = ok && std::isdigit(static_cast<unsigned char>(c));
            if (ok) id = id * 10 + (c - '0');
        }
        if (!ok) return {nullptr, true, quoted(segments.front()) + " is not an entity id"};
        for (auto& e : world.entities()) {
            if (e->id() != id || e->destroyRequested()) continue;
            if (segments.size() == 1) return {e.get(), false, {}};
            // The rest of the path starts among the children: "#412/Model" looks for "Model" below
            // entity 412.
            return walk(path, childrenOf(*e), {segments.begin() + 1, segments.end()});
        }
        return missing(path);
    }

    // A leading scene name: "Level1/Player".
    if (segments.size() > 1) {
        std::vector<Scene*> scenes = world.loadedScenes();
        // The persistent scene is added so that its name can lead a path too.
        scenes.push_back(&world.persistentScene());
        for (Scene* scene : scenes) {
            if (scene->name() != segments.front()) continue;
            Found f = walk(path, world.roots(scene), {segments.begin() + 1, segments.end()});
            // A miss is not final, because the first segment may also be the name of a root; an
            // ambiguity is reported at once.
            if (f.entity || f.refused) return f;
        }
    }

    Found f = walk(path, world.roots(), segments);
    // Only a single name without an index goes on to the search of the whole world.
    if (f.entity || f.refused || segments.size() > 1 || segmentOf(segments.front()).index)
        return f;

    // A bare name that no root carries: the one entity of that name anywhere.
    std::vector<Entity*> named;
    for (auto& e : world.entities())
        if (e->name() == path && !e->destroyRequested()) named.push_back(e.get());
    if (named.size() == 1) return {named.front(), false, {}};
    if (named.empty()) return missing(path);
    return ambiguous(path, named, "give its path from the root");
}

}  // namespace engine
