#include "poolpark/WindowOptions.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pp {
namespace {

struct FitCase {
    const char* name;
    glm::ivec2 wanted;
    glm::ivec2 areaOrigin;
    glm::ivec2 areaSize;
    bool fitted;  // false: the wanted window is left as it is
    glm::ivec2 size;
    glm::ivec2 position;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, TheFirstWindowKeepsItsShapeInsideTheUsableAreaBelowItsTitleBar) {
    const FitCase& c = GetParam();
    const auto place = FitFirstWindow(c.wanted, c.areaOrigin, c.areaSize);
    ASSERT_EQ(place.has_value(), c.fitted);
    if (!place) return;
    EXPECT_EQ(place->size, c.size);
    EXPECT_EQ(place->position, c.position);
    // Inside the area, with 40 px above for the title bar.
    EXPECT_GE(place->position.x, c.areaOrigin.x);
    EXPECT_GE(place->position.y, c.areaOrigin.y + 40);
    EXPECT_LE(place->position.x + place->size.x, c.areaOrigin.x + c.areaSize.x);
    EXPECT_LE(place->position.y + place->size.y, c.areaOrigin.y + c.areaSize.y);
    const float wantedShape = static_cast<float>(c.wanted.x) / static_cast<float>(c.wanted.y);
    EXPECT_NEAR(static_cast<float>(place->size.x) / static_cast<float>(place->size.y), wantedShape, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowFit,
    ::testing::Values(
        // 1920x1080 with a 27 px top panel: 1013 lines under the title bar.
        FitCase{"FullHdWithAPanel", {720, 1280}, {0, 27}, {1920, 1053}, true, {570, 1013}, {675, 67}},
        // A second display to the right, with a dock at the bottom.
        FitCase{"SecondDisplay", {720, 1280}, {1920, 0}, {1366, 728}, true, {387, 688}, {2409, 40}},
        FitCase{"TallEnough", {720, 1280}, {0, 0}, {2560, 1400}, false, {}, {}},
        FitCase{"ExactlyTheSize", {720, 1280}, {0, 0}, {720, 1280}, false, {}, {}},
        // Narrower than the window: the width decides.
        FitCase{"NarrowPortraitScreen", {720, 1280}, {0, 0}, {600, 2000}, true, {600, 1067}, {0, 486}},
        FitCase{"UnknownArea", {720, 1280}, {0, 0}, {0, 0}, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pp
