/*
 * Builds a scene's RenderSettings by laying the keys of a YAML map over the defaults. Two local
 * helpers do the reading: each leaves its output alone when the key is missing or bad, and reports
 * a bad one with its position. The order of the blocks matters, since the ground light falls back
 * to the ambient light and the fog colour to the clear colour.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/reflection/FieldTraits.h"
#include "engine/data/ParseContext.h"

namespace engine {

RenderSettings RenderSettings::fromYaml(const YAML::Node& settings, const std::string& file,
                                        std::vector<std::string>& errors) {
    RenderSettings s;
    // A scene without a settings map gets plain defaults and no error.
    if (!settings || settings.IsNull() || !settings.IsMap()) return s;
    ParseContext ctx(file);
    // Returns true only when `out` was written, which lets callers chain spellings and fallbacks.
    auto colour = [&](const YAML::Node& n, const char* key, Rgba& out) {
        if (!n) return false;
        if (auto c = YamlRead::colour(n)) {
            out = *c;
            return true;
        }
        ctx.error(n, std::string("settings \"") + key + "\" must be a colour, found " +
                         YamlRead::describe(n));
        return false;
    };
    auto number = [&](const YAML::Node& n, const char* key, float& out, float lo, float hi) {
        if (!n) return;
        auto v = YamlRead::number(n);
        if (!v || *v < lo || *v > hi) {
            ctx.error(n, std::string("settings \"") + key + "\" must be a number from " +
                             std::to_string(int(lo)) + " to " + std::to_string(int(hi)) +
                             ", found " + YamlRead::describe(n));
            return;
        }
        out = *v;
    };
    // The first spelling wins; the second is read only if the first is missing or bad.
    bool clearSet = colour(settings["clearColour"], "clearColour", s.clearColour) ||
                    colour(settings["clearColor"], "clearColor", s.clearColour);
    bool groundSet = colour(settings["ambientGround"], "ambientGround", s.ambientGround);
    // Ground light follows a given ambient unless it was set itself. With neither key given, both
    // defaults stay.
    if (colour(settings["ambient"], "ambient", s.ambient) && !groundSet)
        s.ambientGround = s.ambient;
    // Must come after the clear colour is read and before the fog map, which may override it.
    s.fogColour = s.clearColour;
    (void)clearSet;
    if (YAML::Node fog = settings["fog"]) {
        if (!fog.IsMap()) {
            ctx.error(fog, "settings \"fog\" must be a map {color, start, end}, found " +
                               YamlRead::describe(fog));
        } else {
            s.fog = true;
            if (YAML::Node e = fog["enabled"]) {
                bool on = true;
                if (e.IsScalar() && YAML::convert<bool>::decode(e, on))
                    s.fog = on;
                else
                    ctx.error(e, "fog \"enabled\" must be true or false");
            }
            if (!colour(fog["color"], "fog.color", s.fogColour))
                colour(fog["colour"], "fog.colour", s.fogColour);
            number(fog["start"], "fog.start", s.fogStart, 0, 100000);
            number(fog["end"], "fog.end", s.fogEnd, 0, 100000);
            // Also catches a start beyond the default end: start 50 with no end compares 45 with
            // 50, is reported, and end becomes 51. The distance between them thus stays above
            // zero.
            if (s.fogEnd <= s.fogStart) {
                ctx.error(fog, "fog \"end\" must be beyond \"start\"");
                s.fogEnd = s.fogStart + 1;
            }
        }
    }
    if (YAML::Node sh = settings["shadows"]) {
        if (!sh.IsMap()) {
            ctx.error(sh, "settings \"shadows\" must be a map {distance, resolution, softness}");
        } else {
            number(sh["distance"], "shadows.distance", s.shadowDistance, 1, 10000);
            // number() writes floats, so the resolution takes a detour; a fraction is cut off, and
            // a bad value leaves the default.
            float res = float(s.shadowResolution);
            number(sh["resolution"], "shadows.resolution", res, 64, 8192);
            s.shadowResolution = int(res);
            number(sh["softness"], "shadows.softness", s.shadowSoftness, 0, 8);
        }
    }
    errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
    return s;
}

}  // namespace engine
