#version 330 core
// Made in variants by defines after the version line: SHADOW_TAPS (the shadow's taps), TEXTURED
// (the model's picture over its colours) and WATER (ripples and glitter). A software renderer
// runs every branch for every pixel, so each draw gets only the work it needs.
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 8
#endif
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec4 vLight;
in vec2 vUv;
in vec4 vParams;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform float uIntensity;
uniform float uAmbient;
uniform vec3 uEye;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
#ifdef WATER
uniform float uTime;
#endif
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
out vec4 fragColour;

float Shadow() {
    if (uShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
    // Low quality: one bilinear comparison, the driver's own 2x2 filter.
    return texture(uShadowMap, vec3(p.xy, p.z - 0.0006));
#else
    // Bilinear comparisons spread over a couple of texels: a soft edge, cheaply. Fewer taps take
    // the first ones, a rotated square.
    const vec2 taps[8] = vec2[8](vec2(-0.94, -0.34), vec2(0.94, 0.34), vec2(-0.34, 0.94), vec2(0.34, -0.94),
                                 vec2(-0.47, -0.47), vec2(0.47, 0.47), vec2(-0.47, 0.47), vec2(0.47, -0.47));
    float sum = 0.0;
    for (int i = 0; i < SHADOW_TAPS; ++i)
        sum += texture(uShadowMap, vec3(p.xy + taps[i] * 1.8 * uShadowTexel, p.z - 0.0006));
    return sum / float(SHADOW_TAPS);
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uEye - vWorld);
    vec4 base = vColour;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    float alpha = base.a;
    float sparkle = 0.0;
    float shininess = 32.0;
    float sheen = 0.08;
#ifdef WATER
    if (n.y > 0.5) {
        // Slow crossing ripples tilt the surface's normal, so the light glints on the water.
        vec2 w = vWorld.xz;
        float t = uTime;
        vec2 tilt = vec2(sin(w.x * 1.7 + t * 1.3) + sin((w.x + w.y) * 2.3 - t * 1.9),
                         sin(w.y * 1.9 - t * 1.1) + sin((w.x - w.y) * 2.9 + t * 1.7));
        n = normalize(n + vec3(tilt.x, 0.0, tilt.y) * 0.05);
        shininess = 90.0;
        sheen = 0.7;
        // Seen at a grazing angle water reflects more and shows less of what is below.
        alpha = mix(alpha, 1.0, pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.6);
        if (vParams.x > 0.0) {
            // Clean water glitters: small stars that come and go on a grid of cells, each at
            // its own pace and place.
            vec2 g = w * 2.2;
            vec2 cell = floor(g);
            float h = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
            vec2 spot = vec2(h, fract(h * 17.31)) * 0.6 + 0.2;
            float d = length(fract(g) - spot);
            float pulse = pow(max(sin((t * (0.6 + h)) + h * 40.0), 0.0), 12.0);
            sparkle = vParams.x * pulse * (1.0 - smoothstep(0.0, 0.09, d));
            // And lighter bands where the ripples would focus the sun on the floor.
            float band = pow(abs(sin(tilt.x * 1.6 + tilt.y * 1.3)), 6.0);
            base.rgb = mix(base.rgb, vec3(1.0), band * 0.12 * vParams.x);
        }
    }
#endif
    vec3 toLight = -uLightDirection;
    float ndl = max(dot(n, toLight), 0.0);
    float shadow = ndl > 0.0 ? Shadow() : 0.0;
    // Sky above, warm bounce from the deck below. A face lit at the usual high sun shows
    // about the colour the layout gives; one turned full to it, a little brighter.
    vec3 hemisphere = mix(vec3(0.62, 0.58, 0.54), vec3(0.97, 1.0, 1.03), n.y * 0.5 + 0.5);
    vec3 light = hemisphere * uAmbient + uLightColour * (uIntensity * ndl * shadow * (1.0 - 0.75 * uAmbient));
    vec3 h = normalize(toLight + toEye);
    float glint = pow(max(dot(n, h), 0.0), shininess) * sheen * shadow * uIntensity;
    vec3 colour = base.rgb * light + uLightColour * glint + vec3(sparkle);
    fragColour = vec4(colour, max(alpha, sparkle));
}
