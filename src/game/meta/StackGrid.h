#pragma once

#include <glm/glm.hpp>

namespace pp {

// The placement rule shared by trash piles and money piles: the local
// position of the item that joins a pile of n items.
struct StackGrid {
    int numberInColum = 3;
    int numberInRow = 18;
    float distanceBetweenInRows = 0.5f;
    float distanceBetweenItemsInOneColumn = 0.5f;
    float distancebetweenEachColumn = 0.5f;

    glm::vec3 Slot(int n) const;
};

}  // namespace pp
