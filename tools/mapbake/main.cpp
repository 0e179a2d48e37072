// tiptoe_mapbake: the minimap pictures, painted from the levels themselves.
//   tiptoe_mapbake <assets> <generated-resources> <scene>...
// For each scene it loads the level as the game does, finds its minimap (Map)
// and paints the rectangle between the map's corner markers from above into
// <generated-resources>/UI/Maps/<scene>.png, the picture the map shows.
//
// A level names its own picture, so the first run (or one that finds no PNG
// there) writes a one-pixel stand-in before loading the level; the painted
// picture then replaces it.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "TopDownPainter.h"
#include "camera/Map.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/nav/NavAgent.h"
#include "engine/services/Log.h"
#include "level/Bob.h"

namespace fs = std::filesystem;

namespace {

constexpr float kPixelsPerMetre = 12;
const engine::Rgba kGround{0.42f, 0.66f, 0.36f, 1};  // beyond every mesh: meadow

bool writePng(const fs::path& file, int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    fs::path temp = file;
    temp += ".part";
    if (!stbi_write_png(temp.string().c_str(), w, h, 4, rgba.data(), w * 4)) return false;
    fs::rename(temp, file, ec);
    return !ec;
}

// Characters (they walk: agents) and pick-ups (they bob) are not the level's
// ground; the map shows the player as its icon.
bool moves(const engine::Entity& e) {
    for (const engine::Transform* t = &e.transform(); t; t = t->parent())
        if (t->entity().getComponent<engine::NavAgent>() || t->entity().getComponent<Bob>())
            return true;
    return false;
}

void paintMeshes(engine::World& world, mapbake::TopDownPainter& painter) {
    for (const auto& e : world.entities()) {
        if (!e || !e->activeInHierarchy() || moves(*e)) continue;
        for (engine::MeshRenderer* mr : e->getComponents<engine::MeshRenderer>()) {
            if (!mr->enabled()) continue;
            const engine::Material* m = mr->drawnMaterial();
            if (m && m->blended()) continue;  // glows and cones: not ground
            auto mesh = mr->mesh();
            if (!mesh) continue;
            engine::Rgba colour = m ? m->colour : engine::Rgba::white();
            const engine::Mat4& to = e->transform().worldMatrix();
            const auto& p = mesh->positions;
            const auto& idx = mesh->indices;
            for (size_t i = 0; i + 2 < idx.size(); i += 3)
                painter.triangle(to.transformPoint(p[idx[i]]), to.transformPoint(p[idx[i + 1]]),
                                 to.transformPoint(p[idx[i + 2]]), colour);
        }
    }
}

// Whether `file` starts as a PNG does; an empty or foreign file left by an
// interrupted run would otherwise stop the level (and so every later bake) loading.
bool looksLikePng(const fs::path& file) {
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    std::ifstream in(file, std::ios::binary);
    char head[8] = {};
    return in.read(head, 8) && std::equal(head, head + 8, kSignature);
}

int bake(const fs::path& generated, const std::string& scene) {
    const fs::path out = generated / "UI" / "Maps" / (scene + ".png");
    if (!looksLikePng(out) && !writePng(out, 1, 1, {90, 150, 80, 255})) {
        std::cerr << "tiptoe_mapbake: cannot write " << out << "\n";
        return 1;
    }
    engine::World world;
    engine::SceneLoader::install(world);
    std::string error;
    if (!world.loadSceneNow(scene, &error)) {
        std::cerr << "tiptoe_mapbake: " << scene << ": " << error << "\n";
        return 1;
    }
    world.step(0.001f);  // first frames: what the level hides at its start goes
    Map* map = world.findObjectOfType<Map>();
    if (!map) {
        std::cerr << "tiptoe_mapbake: " << scene << " has no minimap (Map)\n";
        return 1;
    }
    GameMapData& d = map->mapInfo;
    engine::Vec3 lo = d.sceneMin ? d.sceneMin->transform().position() : d.sceneMinV3;
    engine::Vec3 hi = d.sceneMax ? d.sceneMax->transform().position() : d.sceneMaxV3;
    if (lo.x > hi.x) std::swap(lo.x, hi.x);
    if (lo.z > hi.z) std::swap(lo.z, hi.z);
    if (hi.x - lo.x < 0.5f || hi.z - lo.z < 0.5f) {
        std::cerr << "tiptoe_mapbake: " << scene << ": the map's corner markers span no area\n";
        return 1;
    }
    mapbake::TopDownPainter painter(lo.x, lo.z, hi.x, hi.z, kPixelsPerMetre);
    paintMeshes(world, painter);
    if (!writePng(out, painter.width(), painter.height(), painter.finish(kGround))) {
        std::cerr << "tiptoe_mapbake: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: tiptoe_mapbake <assets> <generated-resources> <scene>...\n";
        return 2;
    }
    engine::Log::setEchoToStderr(false);
    const fs::path assets = argv[1], generated = argv[2];
    engine::Resources::setAssetsRoot(assets);
    engine::Resources::addResourceRoot(generated);
    std::string err = engine::ProjectSettings::instance().load((assets / "settings.yaml").string());
    if (!err.empty()) {
        std::cerr << "tiptoe_mapbake: " << err << "\n";
        return 1;
    }
    for (int i = 3; i < argc; ++i)
        if (int rc = bake(generated, argv[i])) return rc;
    return 0;
}
