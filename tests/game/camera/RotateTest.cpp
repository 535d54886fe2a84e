/*
 * Checks a component that turns its object by speed times frame time around chosen axes. A table
 * of cases compares the world rotation after a number of frames with a product of quaternions, for
 * own and world axes. Further tests cover a child that keeps its rotation under a turning parent
 * and the random choice of the turning sense. Frames are a sixtieth of a second, so 60 of them
 * apply the speed's full value in degrees.
 */
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/camera/Rotate.h"
#include "support/WorldFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace pp::test {
namespace {

glm::quat Deg(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

// Compares the absolute dot product, which is the cosine of half the angle between the two
// rotations. The tolerance of 1e-5 therefore lets through about half a degree, while turns of +90
// and -90 degrees about one axis give 0 and fail.
void ExpectRotation(const glm::quat& actual, const glm::quat& expected) {
    // q and -q are the same rotation.
    EXPECT_NEAR(glm::abs(glm::dot(actual, expected)), 1.0f, 1e-5f)
        << "got (" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

const glm::vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

class RotateTest : public WorldFixture {
  protected:
    // One spinner under a parent turned 90 degrees about world z, so that its
    // own axes differ from the world's.
    Transform& Make(const std::string& fields) {
        // The fields are pasted directly after the type's value, so a non-empty string has to
        // start with a comma.
        LoadLayout(R"({"objects": [{"name": "Base", "rotation": [0, 0, 90], "children": [
            {"name": "Spinner", "components": [{"type": "Rotate")" +
                   fields + R"(}]}]}]})");
        return scene().Find("/Base/Spinner")->GetTransform();
    }
};

struct SpinCase {
    const char* name;
    const char* fields;
    int frames;
    // World rotation expected after those frames (the start is the parent's 90 degrees about z).
    glm::quat expected;
};

// Lets GoogleTest print the case's name rather than the bytes of the struct.
void PrintTo(const SpinCase& c, std::ostream* os) {
    *os << c.name;
}

class RotateSpinTest : public RotateTest, public ::testing::WithParamInterface<SpinCase> {};

// At 90 degrees a second each frame adds 1.5 degrees, so 30 frames give 45 and 60 give 90.
TEST_P(RotateSpinTest, TurnsSpeedTimesDeltaTimeAroundEachChosenAxis) {
    const SpinCase& c = GetParam();
    Transform& t = Make(c.fields);
    // The first frame runs the start and then already turns.
    Frames(c.frames);
    ExpectRotation(t.Rotation(), c.expected);
}

// Must stay below kZ: globals of one source file are initialised in the order they are defined,
// and this one reads kZ. In the cases below, a turn multiplied on the right of it is about the
// object's own axes, and one on the left is about the world's. A speed of 5400 gives 5400 / 60 =
// 90 degrees in a single frame, which makes the order of the axes visible.
const glm::quat kBase = Deg(90, kZ);

INSTANTIATE_TEST_SUITE_P(
    Axes, RotateSpinTest,
    ::testing::Values(
        // A quarter turn a second.
        SpinCase{"OwnYOneSecond", R"(, "speed": 90, "Rotate_Y": true)", 60, kBase* Deg(90, kY)},
        SpinCase{"OwnYHalfSecond", R"(, "speed": 90, "Rotate_Y": true)", 30, kBase* Deg(45, kY)},
        SpinCase{"NegativeSpeedTurnsBack", R"(, "speed": -90, "Rotate_Y": true)", 60, kBase* Deg(-90, kY)},
        SpinCase{"WorldY", R"(, "speed": 90, "Rotate_Y": true, "worldSpace": true)", 60, Deg(90, kY) * kBase},
        SpinCase{"WorldX", R"(, "speed": 45, "Rotate_X": true, "worldSpace": true)", 60, Deg(45, kX) * kBase},
        SpinCase{"OwnZ", R"(, "speed": 30, "Rotate_Z": true)", 60, kBase* Deg(30, kZ)},
        // 90 degrees in one frame: x, then y, then z, each about the axes as they are then.
        SpinCase{"OwnXYZInOrder", R"(, "speed": 5400, "Rotate_X": true, "Rotate_Y": true, "Rotate_Z": true)",
                 1, kBase* Deg(90, kX) * Deg(90, kY) * Deg(90, kZ)},
        SpinCase{
            "WorldXYZInOrder",
            R"(, "speed": 5400, "Rotate_X": true, "Rotate_Y": true, "Rotate_Z": true, "worldSpace": true)", 1,
            Deg(90, kZ) * Deg(90, kY) * Deg(90, kX) * kBase},
        SpinCase{"NoAxisStaysStill", R"(, "speed": 90)", 60, kBase}),
    [](const auto& info) { return std::string(info.param.name); });

// The seat has a speed and an axis of its own besides the turning parent, and the lock has to win
// over both.
TEST_F(RotateTest, LockChildRotationKeepsTheStartRotationUnderASpinningParent) {
    LoadLayout(R"({"objects": [
        {"name": "Wheel", "rotation": [0, 30, 0], "components": [{"type": "Rotate", "speed": 120, "Rotate_Y": true}],
         "children": [{"name": "Seat", "rotation": [10, 0, 0], "components": [
            {"type": "Rotate", "speed": 200, "Rotate_X": true, "lockChildRotation": true}]}]}]})");
    Transform& wheel = scene().Find("/Wheel")->GetTransform();
    Transform& seat = scene().Find("/Wheel/Seat")->GetTransform();
    // Read before the first frame, so it is the laid-out world rotation: the wheel's 30 degrees
    // about y followed by the seat's 10 about x.
    const glm::quat start = seat.Rotation();
    // Checked after every frame, because a lock that lagged a frame behind the parent could still
    // look right at a single moment.
    for (int i = 0; i < 45; ++i) {
        Frames(1);
        ExpectRotation(seat.Rotation(), start);
    }
    // The parent really turned, so the lock is what held the seat.
    ExpectRotation(wheel.Rotation(), Deg(30 + 120 * 45 / 60.0f, kY));
    ExpectRotation(seat.Object().GetComponent<Rotate>()->InitialRotation(), start);
}

// Uses many spinners in one scene, so that the share of reversed ones can be judged without fixing
// the random seed.
TEST_F(RotateTest, RandomDirectionTurnsAboutHalfTheOtherWay) {
    std::string objects;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
        objects +=
            std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) +
            R"(", "components": [{"type": "Rotate", "speed": 90, "Rotate_Y": true, "RandomDirection": true}]})";
    }
    LoadLayout(R"({"objects": [)" + objects + "]}");
    Frames(60);
    int reversed = 0;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = scene().Find("/S" + std::to_string(i));
        const float speed = o->GetComponent<Rotate>()->speed;
        ASSERT_EQ(std::abs(speed), 90.0f) << "only the sense is drawn";
        // After one second the angle equals the speed in degrees, sign included, so this ties the
        // drawn sign to the turn really made.
        ExpectRotation(o->GetTransform().Rotation(), Deg(speed, kY));
        if (speed < 0) ++reversed;
    }
    // The bounds are 160 and 240 of 400. A fair draw averages 200 with a standard deviation of 10,
    // so each bound lies four deviations away and a chance failure is very rare.
    EXPECT_GT(reversed, n * 2 / 5);
    EXPECT_LT(reversed, n * 3 / 5);
}

TEST_F(RotateTest, WithoutRandomDirectionTheSenseIsKept) {
    Transform& t = Make(R"(, "speed": 90, "Rotate_Y": true)");
    Frames(61);
    EXPECT_EQ(t.Object().GetComponent<Rotate>()->speed, 90.0f);
}

}  // namespace
}  // namespace pp::test
