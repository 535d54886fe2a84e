#version 330 core
in vec2 vUv;
in vec4 vColour;
in vec2 vLocal;
in vec2 vHalf;
in vec2 vShape;
uniform sampler2D uFont;
out vec4 fragColour;
void main() {
    float coverage;
    if (vShape.y > 1.5) {
        // A distance-field glyph: 0.5 is the outline; bold moves the cut outwards.
        float d = texture(uFont, vUv).r;
        // vShape.x moves the cut further out for the outline drawn under a label.
        float edge = (vShape.y > 2.5 ? 0.42 : 0.5) - vShape.x;
        float w = max(fwidth(d) * 0.75, 1e-4);
        coverage = smoothstep(edge - w, edge + w, d);
    } else if (vShape.y > 0.5) {
        float f = length(vLocal / max(vHalf, vec2(1e-3))) - 1.0;
        coverage = clamp(0.5 - f / max(fwidth(f), 1e-5), 0.0, 1.0);
        if (vShape.x > 0.0) {
            // A ring: cut out the ellipse vShape.x pixels inside this one.
            float g = length(vLocal / max(vHalf - vec2(vShape.x), vec2(1e-3))) - 1.0;
            coverage *= clamp(0.5 + g / max(fwidth(g), 1e-5), 0.0, 1.0);
        }
    } else {
        float r = min(vShape.x, min(vHalf.x, vHalf.y));
        vec2 q = abs(vLocal) - (vHalf - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        coverage = clamp(0.5 - d, 0.0, 1.0);
    }
    float a = vColour.a * coverage;
    if (a < 0.002) discard;
    fragColour = vec4(vColour.rgb, a);
}
