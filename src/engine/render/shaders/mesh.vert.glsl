// Meshes as instances: model matrix, normal matrix and material values come per instance.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aColour;
layout(location = 11) in vec4 aEmission;
layout(location = 12) in vec4 aParams;
uniform mat4 uViewProjection;
uniform vec2 uTiling;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
// Per-instance values are the same at every corner: flat, so they are not interpolated.
// The flags ride in the emission's fourth value (one input less for the rasteriser
// to set up per triangle): 1 unlit, plus 2 when it receives shadows.
flat out vec4 vColour;
flat out vec4 vEmission;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    // Mesh uv (0, 0) is the picture's bottom-left; pictures are stored top row first.
    vUv = vec2(aUv.x, 1.0 - aUv.y) * uTiling;
    vColour = aColour;
    vEmission = vec4(aEmission.rgb, aParams.x + 2.0 * aParams.y);
    gl_Position = uViewProjection * world;
}
