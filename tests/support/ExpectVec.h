/*
 * Compares two vectors axis by axis with non-fatal checks, so a failure on one axis still reports
 * the others.
 */
#pragma once

#include <gtest/gtest.h>
#include <glm/glm.hpp>

namespace pp::test {

// Each axis within `tolerance`.
inline void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace pp::test
