/*
 * Registers EventLog with the engine and makes its gain field animatable during static
 * initialisation.
 */
#include "tests/engine/anim/AnimTestSupport.h"

#include "engine/anim/AnimatedFields.h"

namespace animtest {
REGISTER(EventLog);
[[maybe_unused]] static const bool gainAnimated = [] {
    engine::AnimatedFields::Add<EventLog, &EventLog::gain>("gain");
    return true;
}();
}  // namespace animtest
