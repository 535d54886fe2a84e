// tinygltf with stb_image compiled in, as the engine's model loader uses them.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <tiny_gltf.h>

#include <string>

// Name of the first node of a glTF given as text, or the loader's error.
std::string FirstNodeName(const std::string& text) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err;
    std::string warn;
    if (!loader.LoadASCIIFromString(&model, &err, &warn, text.data(), static_cast<unsigned>(text.size()),
                                    "")) {
        return "error: " + err;
    }
    if (model.nodes.empty()) return "error: no nodes";
    return model.nodes[0].name;
}

// Decodes a PNG from memory with stb_image; returns width * 1000 + height, or -1.
int PngSize(const unsigned char* data, int size) {
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (pixels == nullptr) return -1;
    stbi_image_free(pixels);
    return w * 1000 + h;
}

// Encodes a w x h RGBA image to PNG with stb_image_write.
std::string EncodePng(int w, int h) {
    std::string out;
    std::string pixels(static_cast<size_t>(w * h * 4), '\x7f');
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<size_t>(size));
        },
        &out, w, h, 4, pixels.data(), w * 4);
    return out;
}
