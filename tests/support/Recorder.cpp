/*
 * Gives the registration macro the test Recorder under an unqualified name.
 */
#include "support/Recorder.h"

namespace pp::test {
using TestRecorder = Recorder;
}
namespace {
using Recorder = pp::test::Recorder;
PP_REGISTER_COMPONENT(Recorder);
}  // namespace
