/*
 * Provides the one shared PlayEvents object, built on first use.
 */
#include "game/core/PlayEvents.h"

namespace pp {

PlayEvents& PlayEvents::Current() {
    static PlayEvents events;
    return events;
}

}  // namespace pp
