// The bloom passes, one program each (PASS): 0 box down-sampling with the
// brightness threshold, 1 box down-sampling, 2 box up-sampling (added onto the
// larger level by blending), 3 the glow added to the picture, 4 the glow alone.
// The rest draw the effect's own shorter chain (see BloomPass.h): 5 one tail
// level as a wide box of the tail's base, 6 all tail levels up-sampled and added
// onto the base, 7 the quarter-size level straight from the picture,
// thresholded, 8 the glow of the top target's levels. VARIANT fixes their loop
// counts: the taps a side (5), the tail's levels (6), the top levels less one plus
// 2 when the camera's picture is added (8).
// Levels that share a target are read through their areas, in texels, and taps
// are kept inside them.
in vec2 vUv;
uniform sampler2D uSource;     // the current picture of the chain
uniform vec2 uTexel;           // 1 / its size
uniform vec4 uFilter;          // threshold, threshold - knee, 2 knee, 0.25 / knee
uniform float uIntensity;      // linear
uniform sampler2D uSourceTex;  // the camera's picture (passes 3 and 8)
uniform vec2 uStep;            // texels of the base per pixel of the level (pass 5)
uniform vec4 uBase;            // the base's area in uSource (pass 5)
uniform vec4 uRects[15];       // the tail levels' areas in uSource (pass 6)
uniform vec4 uTop[2];          // the top levels' areas in uSource (pass 8)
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

// uSource at `p` texels into `area`, kept inside it as a texture of its own
// would be by edge clamping.
vec3 inArea(vec4 area, vec2 p) {
    return texture(uSource, (area.xy + clamp(p, vec2(0.5), area.zw - 0.5)) * uTexel).rgb;
}

#if PASS == 5
// A box two of this level's pixels wide round this pixel (as the chain's boxes
// are), from VARIANT x VARIANT bilinear taps, each the mean of 2 x 2 texels.
vec3 wideBox() {
    vec3 sum = vec3(0.0);
    const float n = float(VARIANT);
    vec2 centre = vUv * uBase.zw;
    for (int y = 0; y < VARIANT; ++y)
        for (int x = 0; x < VARIANT; ++x)
            sum += inArea(uBase, centre + ((2.0 * vec2(x, y) + 1.0) / n - 1.0) * uStep);
    return sum / (n * n);
}
#endif

#if PASS == 6
// The cubic B-spline through the texels of `area` at `p` (texels of that area),
// from four bilinear taps kept inside the area.
vec3 bspline(vec4 area, vec2 p) {
    vec2 t = p - 0.5;
    vec2 i = floor(t), f = t - i;
    vec2 f2 = f * f, f3 = f2 * f;
    vec2 w0 = (1.0 - 3.0 * f + 3.0 * f2 - f3) / 6.0;
    vec2 w1 = (4.0 - 6.0 * f2 + 3.0 * f3) / 6.0;
    vec2 w3 = f3 / 6.0;
    vec2 g0 = w0 + w1, g1 = 1.0 - g0;
    vec2 lo = vec2(0.5), hi = area.zw - 0.5;
    vec2 p0 = (area.xy + clamp(i - 0.5 + w1 / g0, lo, hi)) * uTexel;
    vec2 p1 = (area.xy + clamp(i + 1.5 + w3 / g1, lo, hi)) * uTexel;
    return g0.y * (g0.x * texture(uSource, p0).rgb + g1.x * texture(uSource, vec2(p1.x, p0.y)).rgb) +
           g1.y * (g0.x * texture(uSource, vec2(p0.x, p1.y)).rgb + g1.x * texture(uSource, p1).rgb);
}
#endif

void main() {
#if PASS == 0
    // One bilinear tap between four texels: the mean of each 2 x 2 block of the
    // picture. The blur comes from the smaller levels; at full size four taps cost
    // a software rasteriser three times as much for the same glow.
    fragColour = vec4(prefilter(texture(uSource, vUv).rgb), 1.0);
#elif PASS == 1
    fragColour = vec4(box(1.0), 1.0);
#elif PASS == 2
    fragColour = vec4(box(0.5), 1.0);
#elif PASS == 3
    // At full size one bilinear tap of the blurred half-size glow is enough; the
    // four taps of the way up cost more here than the rest of the chain.
    vec3 c = texture(uSourceTex, vUv).rgb + uIntensity * texture(uSource, vUv).rgb;
    fragColour = vec4(c, 1.0);
#elif PASS == 4
    fragColour = vec4(uIntensity * box(0.5), 1.0);
#elif PASS == 5
    fragColour = vec4(wideBox(), 1.0);
#elif PASS == 6
    vec3 sum = vec3(0.0);
    for (int j = 0; j < VARIANT; ++j) sum += bspline(uRects[j], vUv * uRects[j].zw);
    fragColour = vec4(sum, 1.0);
#elif PASS == 7
    // The mean of the 4 x 4 block of the picture under this pixel, each 2 x 2
    // quarter thresholded as the half-size level's pixels are.
    vec4 o = uTexel.xyxy * vec4(-1.0, -1.0, 1.0, 1.0);
    fragColour = vec4(0.25 * (prefilter(texture(uSource, vUv + o.xy).rgb) +
                              prefilter(texture(uSource, vUv + o.zy).rgb) +
                              prefilter(texture(uSource, vUv + o.xw).rgb) +
                              prefilter(texture(uSource, vUv + o.zw).rgb)), 1.0);
#else
    // One bilinear tap a level: the half-size level, and the quarter-size one
    // with everything smaller already added onto it. Alone the half-size level
    // fills its target, whose edges clamp its taps.
#if VARIANT % 2 == 1
    vec3 glow = inArea(uTop[0], vUv * uTop[0].zw) + inArea(uTop[1], vUv * uTop[1].zw);
#else
    vec3 glow = texture(uSource, vUv).rgb;
#endif
    vec3 c = uIntensity * glow;
#if VARIANT >= 2
    c += texture(uSourceTex, vUv).rgb;
#endif
    fragColour = vec4(c, 1.0);
#endif
}
