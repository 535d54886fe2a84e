#version 330 core
// The scene's picture into the window with its stair-stepped edges smoothed: where the
// brightness changes sharply, two more reads along the edge are blended in (after Lottes's fast
// approximate antialiasing). Flat areas pay for five reads and no more. With PLAIN defined, the
// copy alone.
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;  // one texel of the scene's picture, in its coordinates
out vec4 fragColour;

float Luma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

void main() {
    vec3 centre = texture(uScene, vUv).rgb;
#ifdef PLAIN
    // The plain copy: scaled up, no smoothing.
    fragColour = vec4(centre, 1.0);
    return;
#endif
    float lumaNw = Luma(texture(uScene, vUv + vec2(-0.5, -0.5) * uTexel).rgb);
    float lumaNe = Luma(texture(uScene, vUv + vec2(0.5, -0.5) * uTexel).rgb);
    float lumaSw = Luma(texture(uScene, vUv + vec2(-0.5, 0.5) * uTexel).rgb);
    float lumaSe = Luma(texture(uScene, vUv + vec2(0.5, 0.5) * uTexel).rgb);
    float lumaM = Luma(centre);
    float lo = min(lumaM, min(min(lumaNw, lumaNe), min(lumaSw, lumaSe)));
    float hi = max(lumaM, max(max(lumaNw, lumaNe), max(lumaSw, lumaSe)));
    if (hi - lo < max(0.0625, hi * 0.125)) {
        fragColour = vec4(centre, 1.0);
        return;
    }
    // Across the edge's gradient, so the reads run along the edge.
    vec2 dir = vec2(-((lumaNw + lumaNe) - (lumaSw + lumaSe)), (lumaNw + lumaSw) - (lumaNe + lumaSe));
    float reduce = max((lumaNw + lumaNe + lumaSw + lumaSe) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 near = 0.5 * (texture(uScene, vUv - dir / 6.0).rgb + texture(uScene, vUv + dir / 6.0).rgb);
    vec3 far = 0.5 * near + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
    float lumaFar = Luma(far);
    fragColour = vec4(lumaFar < lo || lumaFar > hi ? near : far, 1.0);
}
