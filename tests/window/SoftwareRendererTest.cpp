#include "engine/render/gl/GlRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace pp {
namespace {

struct RendererCase {
    std::string name;
    bool software;
};

class SoftwareRendererTest : public ::testing::TestWithParam<RendererCase> {};

// The names drivers give (GL_RENDERER, and what browsers pass on for WebGL): automatic quality
// starts low at once on the ones that draw on the CPU, and must not on a real GPU.
TEST_P(SoftwareRendererTest, KnowsARendererThatDrawsOnTheCpu) {
    EXPECT_EQ(GlRenderer::IsSoftwareRenderer(GetParam().name), GetParam().software) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, SoftwareRendererTest,
    ::testing::Values(RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, RendererCase{"softpipe", true},
                      RendererCase{"Google SwiftShader", true},
                      RendererCase{"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), "
                                   "SwiftShader driver)",
                                   true},
                      RendererCase{"Microsoft Basic Render Driver (Software)", true},
                      RendererCase{"Apple Software Renderer", true},
                      RendererCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                      RendererCase{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
                      RendererCase{"ANGLE (NVIDIA, NVIDIA GeForce GTX 1080 Direct3D11 vs_5_0 ps_5_0)", false},
                      RendererCase{"Adreno (TM) 640", false}, RendererCase{"", false}));

}  // namespace
}  // namespace pp
