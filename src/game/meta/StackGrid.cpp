#include "game/meta/StackGrid.h"

namespace pp {

glm::vec3 StackGrid::Slot(int n) const {
    // A layout with a zero grid setting would divide by zero: it counts as 1.
    const int C = numberInColum > 0 ? numberInColum : 1;
    const int R = numberInRow > 0 ? numberInRow : 1;
    // Integer quotients first, then the products in floats.
    const int layer = n / R;
    const float x = distancebetweenEachColumn * static_cast<float>(n / C) -
                    distancebetweenEachColumn * static_cast<float>(R / C) *
                        static_cast<float>(layer);
    const float y = distanceBetweenInRows * static_cast<float>(layer);
    const float z = distanceBetweenItemsInOneColumn * static_cast<float>(n % C);
    return {x, y, z};
}

}  // namespace pp
