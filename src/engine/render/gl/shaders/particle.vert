#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColour;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColour;
void main() {
    float size = length(iModel[0].xyz);
    vec3 world = iModel[3].xyz + (aCorner.x * uRight + aCorner.y * uUp) * size;
    vCorner = aCorner * 2.0;
    vColour = iColour;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
