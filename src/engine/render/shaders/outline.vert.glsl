// The outline passes: the mask draws a mesh as it is; the fill (FILL 1) pushes each
// corner out on the screen along its outline normal (channel 3; the mesh's own
// normal where the channel is zero or missing) by uWidth pixels. Positions are
// worked out as the mesh shader does, so the mask meets the drawn surface's depth.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
#if FILL
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 13) in vec3 aOutlineNormal;
uniform vec2 uPixel;  // one pixel in normalised device units, x and y
uniform float uWidth;  // pixels
#endif
uniform mat4 uViewProjection;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
#if FILL
    vec3 n = dot(aOutlineNormal, aOutlineNormal) > 1e-8 ? aOutlineNormal : aNormal;
    vec4 clipNormal = uViewProjection * vec4(mat3(aNormal0, aNormal1, aNormal2) * n, 0.0);
    // How the normal moves the corner on the screen, in pixels.
    vec2 screen = (clipNormal.xy - gl_Position.xy * (clipNormal.w / gl_Position.w)) / uPixel;
    float len = length(screen);
    if (len > 1e-6) gl_Position.xy += screen / len * uPixel * uWidth * gl_Position.w;
#endif
}
