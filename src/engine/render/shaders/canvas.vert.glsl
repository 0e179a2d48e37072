// Canvas quads in screen pixels.
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aLocalFill;  // local x, y, fill amount, textured
layout(location = 4) in vec4 aClip;       // x, y, w, h in pixels; w < 0: none
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
// The same at every corner of a quad: flat, so a software rasteriser does not
// interpolate them per pixel.
flat out vec4 vColour;
flat out vec2 vFill;  // fill amount, textured
flat out vec4 vClip;
void main() {
    vUv = aUv;
    vLocal = aLocalFill.xy;
    vColour = aColour;
    vFill = aLocalFill.zw;
    vClip = aClip;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
