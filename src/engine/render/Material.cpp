/*
 * Builds materials from YAML maps and registers the loader that makes them available by resource
 * path. The loader reads the document and passes it to fromYaml(), which inline maps in scenes
 * also go through, so both forms follow the same rules. Problems are gathered in the ParseContext
 * and parsing goes on, so that one pass can report several mistakes; a material with any mistake
 * is not returned.
 */
#include "engine/render/Material.h"

#include "engine/reflection/FieldTraits.h"
#include "engine/data/ParseContext.h"
#include "engine/data/Resources.h"
#include "engine/data/YamlFile.h"

namespace engine {

std::shared_ptr<Material> Material::clone() const {
    // The property maps are copied, so changing them leaves the original alone, but the picture is
    // still the same shared Bitmap.
    auto m = std::make_shared<Material>(*this);
    return m;
}

float Material::getFloat(const std::string& property, float fallback) const {
    // Numbers and colours live in separate maps, so a property stored as a colour is not found
    // here and gives the fallback.
    auto it = floats.find(property);
    return it == floats.end() ? fallback : it->second;
}

Rgba Material::getColor(const std::string& property, Rgba fallback) const {
    auto it = colours.find(property);
    return it == colours.end() ? fallback : it->second;
}

namespace {

// `properties: {name: number or colour, ...}` into the material.
void readProperties(const YAML::Node& node, Material& m, ParseContext& ctx) {
    if (!node.IsMap()) {
        ctx.error(node, "\"properties\" must be a map of names to numbers or colours, found " +
                            YamlRead::describe(node));
        return;
    }
    for (const auto& kv : node) {
        const std::string name = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
        const YAML::Node& v = kv.second;
        // The node's form picks the map: `_ZTest: 8` is a scalar and goes to floats,
        // `_OutlineColor: [1, 1, 1, 1]` is a list and goes to colours. Unlike the `colour` key, a
        // colour written as a \"#rrggbb\" string is not accepted here.
        if (auto f = v.IsScalar() ? YamlRead::number(v) : std::nullopt) {
            m.floats[name] = *f;
        } else if (auto c = v.IsSequence() ? YamlRead::colour(v) : std::nullopt) {
            m.colours[name] = *c;
        } else {
            ctx.error(v, "property \"" + name + "\" must be a number or a colour, found " +
                             YamlRead::describe(v));
        }
    }
}

}  // namespace

std::shared_ptr<Material> Material::fromYaml(const YAML::Node& node, ParseContext& ctx) {
    if (!node.IsMap()) {
        ctx.error(node,
                  "a material is a map (colour, picture, blend, unlit, emission, "
                  "doubleSided, tiling, shader, properties), found " +
                      YamlRead::describe(node));
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    // The context may already hold errors from elsewhere in a scene, so only an increase counts
    // against this material. With 2 errors before and a bad tiling, the count is 3 at the end and
    // the result is nullptr.
    size_t before = ctx.errors().size();
    auto flag = [&](const YAML::Node& v, bool& out, const std::string& key) {
        // A list or map is turned away before decoding. Whatever is left in `out` after a failure
        // does not matter, since the error drops the material.
        if (!v.IsScalar() || !YAML::convert<bool>::decode(v, out))
            ctx.error(v, "\"" + key + "\" must be true or false, found " + YamlRead::describe(v));
    };
    for (const auto& kv : node) {
        // A key that is not a scalar becomes an empty string and ends up as an unknown key below.
        const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
        const YAML::Node& v = kv.second;
        if (key == "colour" || key == "color" || key == "emission") {
            auto c = YamlRead::colour(v);
            if (!c)
                ctx.error(v, "\"" + key + "\" must be a colour ([r, g, b], [r, g, b, a] or " +
                                 "\"#rrggbb\"), found " + YamlRead::describe(v));
            else if (key == "emission")
                m->emission = *c;
            else
                m->colour = *c;
        } else if (key == "picture") {
            // An explicit null means no picture and is not an error.
            if (v.IsNull()) continue;
            std::string err;
            m->picture = v.IsScalar() ? Resources::load<Bitmap>(v.Scalar(), &err) : nullptr;
            // Covers both a value that is not a path and a path that did not load; the message is
            // chosen by which it was.
            if (!m->picture)
                ctx.error(v, v.IsScalar() ? err
                                          : "\"picture\" must be a resource path, found " +
                                                YamlRead::describe(v));
        } else if (key == "blend") {
            std::string s = v.IsScalar() ? v.Scalar() : std::string();
            if (s == "Opaque" || s == "opaque")
                m->blend = BlendMode::Opaque;
            else if (s == "Transparent" || s == "transparent")
                m->blend = BlendMode::Transparent;
            else
                ctx.error(
                    v, "\"blend\" must be Opaque or Transparent, found " + YamlRead::describe(v));
        } else if (key == "unlit") {
            flag(v, m->unlit, key);
        } else if (key == "doubleSided") {
            flag(v, m->doubleSided, key);
        } else if (key == "tiling") {
            // Exactly two numbers are asked for, so a single number does not stand for both
            // directions.
            auto f = YamlRead::numbers(v, 2, 2);
            if (!f)
                ctx.error(v,
                          "\"tiling\" must be a list of 2 numbers, found " + YamlRead::describe(v));
            else
                m->tiling = {(*f)[0], (*f)[1]};
        } else if (key == "shader") {
            // The name is not checked against the known passes, so a misspelt one is stored as
            // written.
            if (!v.IsScalar())
                ctx.error(v, "\"shader\" must be a name, found " + YamlRead::describe(v));
            else
                m->shader = v.Scalar();
        } else if (key == "properties") {
            readProperties(v, *m, ctx);
        } else {
            // Unknown keys are errors, so a misspelt key is reported instead of silently leaving
            // the default.
            ctx.error(kv.first, "unknown material key \"" + key +
                                    "\" (known: colour, picture, blend, unlit, emission, "
                                    "doubleSided, tiling, shader, properties)");
        }
    }
    // Checked only after the last key, so the errors of all keys have been collected by then.
    if (ctx.errors().size() != before) return nullptr;
    return m;
}

namespace {
// The lambda runs during static initialisation, which registers the loader without any call from
// elsewhere; the bool exists only to trigger it.
[[maybe_unused]] const bool registered = [] {
    Resources::registerLoader<Material>(
        {".yaml"},
        [](const std::filesystem::path& file, const std::string& resourcePath,
           std::string& error) -> std::shared_ptr<Asset> {
            // Used in messages only: `Materials/Grass` is shown as
            // `resources/Materials/Grass.yaml`, while `file` is what gets read.
            std::string shown = "resources/" + resourcePath + ".yaml";
            auto doc = YamlFile::read(file, shown, error);
            if (!doc) return nullptr;
            ParseContext ctx(shown);
            auto m = Material::fromYaml(*doc, ctx);
            // The loader can return a single message, so only the first of the collected errors
            // gets through.
            if (!m) error = ctx.firstError();
            return m;
        });
    return true;
}();
}  // namespace

}  // namespace engine
