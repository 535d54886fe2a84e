#include "game/meta/StackGrid.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pp {
namespace {

struct SlotCase {
    const char* name;
    StackGrid grid;
    int n;
    glm::vec3 slot;
};
void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.name;
}

class StackGridTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(StackGridTest, PlacesTheItemThatJoinsAPileOfN) {
    const SlotCase& c = GetParam();
    const glm::vec3 got = c.grid.Slot(c.n);
    EXPECT_FLOAT_EQ(got.x, c.slot.x);
    EXPECT_FLOAT_EQ(got.y, c.slot.y);
    EXPECT_FLOAT_EQ(got.z, c.slot.z);
}

// Columns of 4 in rows of 10, spacings y 2, z 3, x 1: a row does not fill its
// last column, so the integer quotient R div C (2, not 2.5) decides where a layer starts.
constexpr StackGrid kOdd{4, 10, 2.0f, 3.0f, 1.0f};

INSTANTIATE_TEST_SUITE_P(
    Grid, StackGridTest,
    ::testing::Values(SlotCase{"first", {}, 0, {0, 0, 0}}, SlotCase{"alongTheColumn", {}, 2, {0, 0, 1.0f}},
                      SlotCase{"nextColumn", {}, 3, {0.5f, 0, 0}},
                      SlotCase{"lastOfTheFirstLayer", {}, 17, {2.5f, 0, 1.0f}},
                      SlotCase{"secondLayerStartsAtTheFirstSlot", {}, 18, {0, 0.5f, 0}},
                      SlotCase{"secondLayerThirdItem", {}, 20, {0, 0.5f, 1.0f}},
                      SlotCase{"thirdLayer", {}, 39, {0.5f, 1.0f, 0}},
                      SlotCase{"oddGridFirstLayer", kOdd, 9, {2.0f, 0, 3.0f}},
                      SlotCase{"oddGridQuotientsFirst", kOdd, 13, {1.0f, 2.0f, 3.0f}},
                      SlotCase{"zeroColumnCountsAsOne", {0, 18, 0.5f, 0.5f, 0.5f}, 5, {2.5f, 0, 0}},
                      SlotCase{"zeroRowCountsAsOne", {3, 0, 0.5f, 0.5f, 0.5f}, 2, {0, 1.0f, 1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pp
