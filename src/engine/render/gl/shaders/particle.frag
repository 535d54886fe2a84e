#version 330 core
in vec2 vCorner;
in vec4 vColour;
out vec4 fragColour;
void main() {
    float r = length(vCorner);
    float a = vColour.a * (1.0 - smoothstep(0.7, 1.0, r));
    if (a < 0.004) discard;
    fragColour = vec4(vColour.rgb * (1.08 - 0.15 * r), a);
}
