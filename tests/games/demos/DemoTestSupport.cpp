/*
 * Registers the probe, so scenes can name it, and holds its message counts.
 */
#include "tests/games/demos/DemoTestSupport.h"

#include "engine/reflect/Register.h"

namespace demotest {

REGISTER(GazeProbe);

std::map<std::string, int>& Heard() {
    static std::map<std::string, int> heard;
    return heard;
}

}  // namespace demotest
