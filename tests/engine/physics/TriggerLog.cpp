/*
 * Registers the logging behaviour as a component, so layouts can name it.
 */
#include "engine/physics/TriggerLog.h"

namespace {
using TriggerLog = pp::test::TriggerLog;
PP_REGISTER_COMPONENT(TriggerLog);
}  // namespace
