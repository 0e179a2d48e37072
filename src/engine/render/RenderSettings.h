#pragma once
// The light and air of a scene, read from the `settings` map of its scene file:
//
//   settings:
//     clearColour: [0.62, 0.82, 0.96]      # background ("clearColor" also read)
//     ambient: [0.55, 0.58, 0.68]          # light from the sky on upward faces
//     ambientGround: [0.42, 0.4, 0.36]     # light on downward faces (default: ambient)
//     fog: {color: [0.62, 0.82, 0.96], start: 20, end: 45}   # linear, by distance
//                                          # ("colour" also read; colour defaults to clearColour;
//                                          #  `enabled: false` or no fog map = none)
//     shadows: {distance: 40, resolution: 1024, softness: 1.5}
//                                          # shadowed range from the main camera (metres),
//                                          # shadow map size, filter radius in texels
//
// Missing keys keep the defaults below; a bad value is reported and ignored.
#include <yaml-cpp/yaml.h>

#include <string>
#include <vector>

#include "engine/math/Rgba.h"

namespace engine {

struct RenderSettings {
    Rgba clearColour{0.62f, 0.82f, 0.96f, 1};
    Rgba ambient{0.55f, 0.58f, 0.68f, 1};
    Rgba ambientGround{0.42f, 0.40f, 0.38f, 1};
    bool fog = false;
    Rgba fogColour{0.62f, 0.82f, 0.96f, 1};
    float fogStart = 20;
    float fogEnd = 45;
    float shadowDistance = 40;
    int shadowResolution = 1024;
    float shadowSoftness = 1.5f;

    // Reads a settings map over the defaults; problems go to `errors` as
    // "file:line: message" (`file` is the scene file's shown name).
    static RenderSettings fromYaml(const YAML::Node& settings, const std::string& file,
                                   std::vector<std::string>& errors);
};

}  // namespace engine
