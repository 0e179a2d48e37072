// Lit, shadowed and fogged mesh surfaces (unlit materials show their colour).
// Built in variants: SHADOWS 0 (none), 1 (hard) or 2 (soft); FOG 0 or 1;
// TEXTURED 0 (the plain white picture: no fetch) or 1.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColour;
flat in vec4 vEmission;  // rgb; w: 1 unlit, plus 2 when it receives shadows
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform float uNormalBias;
uniform float uShadowDistance;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
uniform float uBlended;
out vec4 fragColour;

// Four taps of the hardware's 2 x 2 filtered comparison: sixteen depth tests
// in all, on a disc turned from pixel to pixel so the filter's pattern does not
// show (a fixed set of turns: no trigonometry per pixel).
const vec2 kTaps[4] = vec2[4](vec2(-0.54, -0.28), vec2(0.28, -0.54), vec2(0.54, 0.28),
                              vec2(-0.28, 0.54));
const vec2 kTurns[4] = vec2[4](vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0),
                               vec2(-0.7071, 0.7071));

float lightReaching(vec3 n) {
#if SHADOWS == 0
    return 1.0;
#else
    if (vEmission.w < 1.5) return 1.0;
    vec3 c = (uShadowMatrix * vec4(vWorld + n * uNormalBias, 1.0)).xyz;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
#if SHADOWS == 1
    float lit = texture(uShadowMap, c);
#else
    // Turned by 0, 45, 90 or 135 degrees by the pixel's place in a 2 x 2 cell,
    // picked by selects: a per-pixel index into an array costs a software
    // rasteriser a gather per pixel.
    bool oddX = mod(gl_FragCoord.x, 2.0) >= 1.0, oddY = mod(gl_FragCoord.y, 2.0) >= 1.0;
    vec2 cs = oddY ? (oddX ? kTurns[3] : kTurns[2]) : (oddX ? kTurns[1] : kTurns[0]);
    mat2 turn = mat2(cs.x, cs.y, -cs.y, cs.x);
    float lit = 0.0;
    for (int i = 0; i < 4; ++i)
        lit += texture(uShadowMap, vec3(c.xy + turn * kTaps[i] * uShadowTexel, c.z));
    lit *= 0.25;
#endif
    float d = length(vWorld - uCameraPosition);
    return mix(lit, 1.0, smoothstep(uShadowDistance * 0.8, uShadowDistance, d));
#endif
}

void main() {
#if TEXTURED
    vec4 tex = texture(uTexture, vUv);
#else
    vec4 tex = vec4(1.0);  // the white picture: no filtered fetch
#endif
    vec3 albedo = vColour.rgb * tex.rgb;
    float alpha = vColour.a * tex.a;
    vec3 colour = albedo;
    if (mod(vEmission.w, 2.0) < 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float direct = max(dot(n, uLightDirection), 0.0);
        float shade = direct > 0.0 ? mix(1.0, lightReaching(n), uShadowStrength) : 1.0;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        colour = albedo * (ambient + uLightColour * (direct * shade));
    }
    colour += vEmission.rgb;
#if FOG
    float d = length(vWorld - uCameraPosition);
    float f = clamp((uFogRange.y - d) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    colour = mix(uFogColour, colour, f);
#endif
    fragColour = vec4(colour, uBlended > 0.5 ? alpha : 1.0);
}
