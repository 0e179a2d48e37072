#pragma once
// A view into the world: perspective with a vertical field of view, near / far
// clip distances, a culling mask of layer bits (bit k draws layer k; -1 = all),
// how the picture is cleared, and a depth: cameras draw in increasing depth.
// The main camera is the one on the entity named "Main Camera" or tagged
// "MainCamera", else the one with the lowest depth.
//
// The camera covers the whole screen; its aspect is Screen::width / height, so
// the projections below work headless too. A camera given a target size
// (`targetWidth` x `targetHeight` pixels) draws into its own render texture
// instead, which a canvas RawImage shows; it is never the main camera.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflection/EnumNames.h"
#include "engine/math/Rgba.h"
#include "engine/math/Vec3.h"
#include "engine/math/Mat4.h"
#include "engine/math/Ray.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// Sky: the scene's background colour (settings `clearColour`); Colour: this
// camera's `clearColour`; Depth: keeps the picture, clears depth (overlay
// cameras); Nothing: draws over everything as it is.
enum class CameraClear { Sky, Colour, Depth, Nothing };

template <>
struct EnumNames<CameraClear> {
    static constexpr std::array names{"Sky", "Colour", "Depth", "Nothing"};
};

class Camera : public Component {
  public:
    // The name of the main camera's entity; the game finds that entity by it.
    static constexpr const char* kMainCameraName = "Main Camera";

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 200;
    int cullingMask = -1;
    CameraClear clearMode = CameraClear::Sky;
    Rgba clearColour{0.55f, 0.78f, 0.95f, 1};
    float depth = 0;
    int targetWidth = 0;   // both above 0: draws into targetTexture()
    int targetHeight = 0;

    // The picture this camera draws into (nullptr for a screen camera); made
    // anew when the target size changes.
    std::shared_ptr<RenderTexture> targetTexture();
    bool drawsToTexture() const { return targetWidth > 0 && targetHeight > 0; }

    // The main camera of the current world (nullptr when there is none).
    static Camera* main();

    float aspect() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }
    bool seesLayer(int layer) const { return (unsigned(cullingMask) >> unsigned(layer & 31)) & 1u; }

    // Screen pixels (origin bottom-left, y up); z = distance in front of the
    // camera along its forward axis (negative behind it).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The ray from the near plane through a screen pixel (z ignored).
    Ray screenPointToRay(Vec3 screen) const;
    // The world point at distance z in front of the camera under a screen pixel.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::shared_ptr<RenderTexture> texture_;
};

}  // namespace engine
