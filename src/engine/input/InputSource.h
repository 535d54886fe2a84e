#pragma once

#include "engine/input/InputFrame.h"

namespace pp {

// Where a frame's input comes from: the window's events, or a script and the
// autopilot.
class InputSource {
  public:
    virtual ~InputSource() = default;

    // Once a frame, at the start of the frame. `frame` holds the previous
    // frame's facts with the transitions (down, up, quit) cleared, so an
    // event-driven source only writes what changed.
    virtual void Poll(InputFrame& frame) = 0;
};

}  // namespace pp
