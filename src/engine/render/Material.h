#pragma once
// How a surface looks: colour, an optional picture, opaque or alpha-blended,
// unlit or lit, emission. Loaded by resource path from a YAML file, e.g.
// resources/Materials/Grass.yaml:
//
//   colour: [0.2, 0.6, 0.25]      # or "#33a040"; alpha below 1 draws the surface blended
//   picture: Textures/Leaves      # optional Bitmap resource
//   blend: Opaque                 # Opaque | Transparent
//   unlit: false                  # true: colour as is, no light, shadow or ambient
//   emission: [0, 0, 0]           # added on top of the lit colour (glow)
//   doubleSided: false            # draw the back faces too
//   tiling: [1, 1]                # picture repeats across the texture coordinates
//   shader: OutlineFill           # optional: a pass other than the lit surface
//   properties: {_ZTest: 8, _OutlineColor: [1, 1, 1, 1]}   # that pass's named values
//
// `shader` empty is the lit surface MeshPass draws. The outline passes
// ("OutlineMask", "OutlineFill"; see OutlinePass) draw a renderer's extra
// materials and read their values from `properties`: a number is a float
// property, a list of 3 or 4 numbers a colour.
//
// A scene or template may also write the map inline in place of the path
// (`material: {colour: [1, 0.9, 0.5, 0.5], blend: Transparent}`).
//
// The asset is shared by every renderer that names it; MeshRenderer::material()
// makes an entity its own copy to change.
#include <yaml-cpp/yaml.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/data/Asset.h"
#include "engine/reflection/EnumNames.h"
#include "engine/reflection/FieldTraits.h"
#include "engine/data/Bitmap.h"
#include "engine/math/Rgba.h"
#include "engine/math/Vec2.h"

namespace engine {

class ParseContext;

enum class BlendMode { Opaque, Transparent };

template <>
struct EnumNames<BlendMode> {
    static constexpr std::array names{"Opaque", "Transparent"};
};

class Material : public Asset {
  public:
    Rgba colour = Rgba::white();
    std::shared_ptr<Bitmap> picture;
    BlendMode blend = BlendMode::Opaque;
    bool unlit = false;
    Rgba emission = Rgba::black();
    bool doubleSided = false;
    Vec2 tiling{1, 1};
    std::string shader;
    std::string name;  // for logs and the driver
    std::map<std::string, float> floats;
    std::map<std::string, Rgba> colours;

    float getFloat(const std::string& property, float fallback = 0) const;
    void setFloat(const std::string& property, float value) { floats[property] = value; }
    Rgba getColor(const std::string& property, Rgba fallback = Rgba::white()) const;
    void setColor(const std::string& property, Rgba value) { colours[property] = value; }

    // Drawn in the blended pass: transparent mode, or an alpha below 1 (so fading
    // an opaque material's colour just works).
    bool blended() const { return blend == BlendMode::Transparent || colour.a < 0.999f; }
    std::shared_ptr<Material> clone() const;

    // Reads a material map; nullptr after reporting to `ctx` on bad data.
    static std::shared_ptr<Material> fromYaml(const YAML::Node& node, ParseContext& ctx);
};

// A material field takes a resource path or an inline material map.
template <>
struct FieldTraits<std::shared_ptr<Material>> {
    static std::string kind() { return "material"; }
    static std::optional<ApplyFn<std::shared_ptr<Material>>> parse(const YAML::Node& n,
                                                                   ParseContext& ctx) {
        if (n.IsNull()) return assign(std::shared_ptr<Material>{});
        if (n.IsMap()) {
            auto m = Material::fromYaml(n, ctx);
            if (!m) return std::nullopt;
            return assign(m);
        }
        if (!n.IsScalar()) {
            ctx.error(n,
                      "expected a material path or a material map, found " + YamlRead::describe(n));
            return std::nullopt;
        }
        std::string err;
        auto m = Resources::load<Material>(n.Scalar(), &err);
        if (!m) {
            ctx.error(n, err);
            return std::nullopt;
        }
        return assign(m);
    }
    static nlohmann::json toJson(const std::shared_ptr<Material>& m) {
        if (!m) return nullptr;
        if (!m->path().empty()) return m->path();
        return {{"colour", {m->colour.r, m->colour.g, m->colour.b, m->colour.a}}};
    }
    static std::string fromJson(const nlohmann::json& j, std::shared_ptr<Material>& out, World&) {
        if (j.is_null()) {
            out = nullptr;
            return {};
        }
        if (!j.is_string()) return "expected a material path";
        std::string err;
        auto m = Resources::load<Material>(j.get<std::string>(), &err);
        if (!m) return err;
        out = m;
        return {};
    }
};

}  // namespace engine
