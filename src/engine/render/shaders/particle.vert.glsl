// Particle quads, already facing the camera; fog is worked out per corner.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aKind;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec2 uFogRange;
out vec2 vUv;
out vec4 vColour;
out vec2 vKind;
out float vFog;
void main() {
    vUv = aUv;
    vColour = aColour;
    vKind = aKind;
    float d = length(aPosition - uCameraPosition);
    vFog = uFog == 1 ? clamp((uFogRange.y - d) / (uFogRange.y - uFogRange.x), 0.0, 1.0) : 1.0;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
