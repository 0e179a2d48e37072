// The vignette image effect: darkens the picture's edges towards a colour.
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uIntensity;
uniform float uSmoothness;
uniform vec3 uColour;
uniform float uSaturation;
out vec4 fragColour;
void main() {
    vec3 c = texture(uSource, vUv).rgb;
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(grey), c, uSaturation);
    // Distance from the centre, corrected for the picture's shape.
    vec2 d = (vUv - 0.5) * vec2(uTexel.y / uTexel.x, 1.0) * 2.0;
    float aspect = uTexel.y / uTexel.x;
    float r = length(d) / length(vec2(aspect, 1.0));
    float edge = smoothstep(1.0 - uSmoothness, 1.0 + 0.1, r);
    fragColour = vec4(mix(c, uColour, edge * uIntensity), 1.0);
}
