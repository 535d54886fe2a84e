#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pp::test {

// Builds small glTF binary files for the model tests, the way an exporter
// lays them out: one buffer, a buffer view and an accessor per attribute.
// Coordinates and colours are glTF's (right-handed, linear colours).
class GlbWriter {
  public:
    struct Primitive {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;  // optional
        std::vector<glm::vec4> colours;  // optional, written as COLOR_0 floats
        std::vector<glm::vec2> uvs;      // optional
        std::vector<uint32_t> indices;   // optional
        int material = -1;
    };

    // A texture from RGBA pixels (top row first), stored as an embedded PNG.
    int AddTexture(int width, int height, const std::vector<uint8_t>& rgba);
    int AddMaterial(const std::string& name, glm::vec4 baseColourFactor, int texture = -1);
    int AddMesh(const std::vector<Primitive>& primitives, const std::string& name = "");
    int AddNode(const std::string& name, int mesh = -1, glm::vec3 translation = glm::vec3(0.0f),
                glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3 scale = glm::vec3(1.0f));
    void AddChild(int parent, int child);
    // Nodes of the scene; by default every node without a parent.
    void SetSceneNodes(const std::vector<int>& nodes);

    std::vector<uint8_t> Bytes() const;
    void Write(const std::filesystem::path& file) const;

    // A unit cube (two triangles a face, flat normals) centred on the origin.
    static Primitive Cube(glm::vec3 centre = glm::vec3(0.0f), float size = 1.0f, int material = -1);

  private:
    struct Node {
        std::string name;
        int mesh = -1;
        glm::vec3 t{0.0f};
        glm::quat r{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 s{1.0f};
        std::vector<int> children;
        bool hasParent = false;
    };
    struct Material {
        std::string name;
        glm::vec4 factor{1.0f};
        int texture = -1;
    };
    std::vector<std::vector<Primitive>> meshes_;
    std::vector<std::string> meshNames_;
    std::vector<Material> materials_;
    std::vector<std::vector<uint8_t>> pngs_;
    std::vector<Node> nodes_;
    std::vector<int> sceneNodes_;
    bool sceneSet_ = false;
};

// A test file: writes bytes to `file` (creating folders).
void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

}  // namespace pp::test
