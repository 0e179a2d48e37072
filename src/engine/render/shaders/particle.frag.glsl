// The particle shapes, drawn from the quad's uv.
in vec2 vUv;
in vec4 vColour;
in vec2 vKind;
in float vFog;
uniform vec3 uFogColour;
out vec4 fragColour;
void main() {
    vec2 p = vUv * 2.0 - 1.0;
    float r = length(p);
    float a;
    if (vKind.x < 0.5) {            // smoke: a soft puff
        a = smoothstep(1.0, 0.2, r);
    } else if (vKind.x < 1.5) {     // sparkle: bright core and four rays
        float core = smoothstep(0.45, 0.0, r);
        float rays = max(smoothstep(0.14, 0.0, abs(p.x)), smoothstep(0.14, 0.0, abs(p.y)));
        a = clamp(core + rays * smoothstep(1.0, 0.1, r), 0.0, 1.0);
    } else if (vKind.x < 2.5) {     // confetti: a paper strip
        a = 1.0;
    } else {                        // flash: a glow
        a = smoothstep(1.0, 0.0, r);
        a *= a;
    }
    float alpha = vColour.a * a;
    vec3 c = mix(uFogColour, vColour.rgb, vFog);
    // Premultiplied: additive shapes add light, the others cover.
    fragColour = vec4(c * alpha, alpha * (1.0 - vKind.y));
}
