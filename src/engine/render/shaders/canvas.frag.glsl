// Canvas quads: picture times colour, clipped to a rectangle, with an optional radial fill.
in vec2 vUv;
in vec4 vColour;
in vec4 vLocalFill;
in vec4 vClip;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    if (vClip.z >= 0.0 && (gl_FragCoord.x < vClip.x || gl_FragCoord.y < vClip.y ||
                           gl_FragCoord.x > vClip.x + vClip.z || gl_FragCoord.y > vClip.y + vClip.w))
        discard;
    if (vLocalFill.z < 0.9999) {
        // Radial fill: clockwise from the top, around the quad's middle.
        vec2 d = vLocalFill.xy - 0.5;
        float turn = atan(d.x, d.y) / 6.28318531;
        if (turn < 0.0) turn += 1.0;
        if (turn > vLocalFill.z) discard;
    }
    vec4 picture = vLocalFill.w > 0.5 ? texture(uTexture, vUv) : vec4(1.0);
    fragColour = picture * vColour;
}
