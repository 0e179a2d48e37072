// The bloom passes, one program each (PASS): 0 box down-sampling with the
// brightness threshold, 1 box down-sampling, 2 box up-sampling (added onto the
// larger level by blending), 3 the glow added to the picture, 4 the glow alone.
in vec2 vUv;
uniform sampler2D uSource;     // the current picture of the chain
uniform vec2 uTexel;           // 1 / its size
uniform vec4 uFilter;          // threshold, threshold - knee, 2 knee, 0.25 / knee
uniform float uIntensity;      // linear
uniform sampler2D uSourceTex;  // the camera's picture (pass 3)
out vec4 fragColour;

// Four bilinear taps `delta` texels off the centre: a 4 x 4 box going down, a
// 3 x 3 tent going up.
vec3 box(float delta) {
    vec4 o = uTexel.xyxy * vec4(-delta, -delta, delta, delta);
    return 0.25 * (texture(uSource, vUv + o.xy).rgb + texture(uSource, vUv + o.zy).rgb +
                   texture(uSource, vUv + o.xw).rgb + texture(uSource, vUv + o.zw).rgb);
}

// Keeps what is brighter than the threshold, with a soft knee below it.
vec3 prefilter(vec3 c) {
    float brightness = max(c.r, max(c.g, c.b));
    float soft = clamp(brightness - uFilter.y, 0.0, uFilter.z);
    soft = soft * soft * uFilter.w;
    float contribution = max(soft, brightness - uFilter.x) / max(brightness, 0.00001);
    return c * contribution;
}

void main() {
#if PASS == 0
    fragColour = vec4(prefilter(box(1.0)), 1.0);
#elif PASS == 1
    fragColour = vec4(box(1.0), 1.0);
#elif PASS == 2
    fragColour = vec4(box(0.5), 1.0);
#elif PASS == 3
    // At full size one bilinear tap of the blurred half-size glow is enough; the
    // four taps of the way up cost more here than the rest of the chain.
    vec3 c = texture(uSourceTex, vUv).rgb + uIntensity * texture(uSource, vUv).rgb;
    fragColour = vec4(c, 1.0);
#else
    fragColour = vec4(uIntensity * box(0.5), 1.0);
#endif
}
