// Canvas quads: picture times colour, clipped to a rectangle, with an optional radial fill.
in vec2 vUv;
in vec2 vLocal;
flat in vec4 vColour;
flat in vec2 vFill;
flat in vec4 vClip;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    if (vClip.z >= 0.0 && (gl_FragCoord.x < vClip.x || gl_FragCoord.y < vClip.y ||
                           gl_FragCoord.x > vClip.x + vClip.z || gl_FragCoord.y > vClip.y + vClip.w))
        discard;
    if (vFill.x < 0.9999) {
        // Radial fill: clockwise from the top, around the quad's middle.
        vec2 d = vLocal - 0.5;
        float turn = atan(d.x, d.y) / 6.28318531;
        if (turn < 0.0) turn += 1.0;
        if (turn > vFill.x) discard;
    }
    vec4 picture = vFill.y > 0.5 ? texture(uTexture, vUv) : vec4(1.0);
    fragColour = picture * vColour;
}
