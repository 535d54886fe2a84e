#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColour;
layout(location = 7) in vec4 aColour;
layout(location = 8) in vec2 aUv;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec4 vLight;
out vec2 vUv;
out vec4 vParams;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    mat3 m = mat3(iModel);
    // The inverse transpose of a rotation times a scale, without inverting:
    // divide by each axis's squared scale.
    vec3 inv = vec3(1.0 / max(dot(m[0], m[0]), 1e-12), 1.0 / max(dot(m[1], m[1]), 1e-12),
                    1.0 / max(dot(m[2], m[2]), 1e-12));
    vNormal = normalize(m * (aNormal * inv));
    vWorld = world.xyz;
    vColour = iColour * aColour;
    vUv = aUv;
    vParams = iParams;
    // Pushed out along the normal so flat faces do not shadow themselves.
    vLight = uLightViewProjection * vec4(world.xyz + vNormal * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
