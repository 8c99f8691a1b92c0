/*
 * Holds the one list of labels that all probes share and registers ExecuteProbe.
 */
#include "tests/player/sensors/SensorTestSupport.h"

namespace sensortest {

std::vector<std::string>& Executed() {
    static std::vector<std::string> v;
    return v;
}

REGISTER(ExecuteProbe);

}  // namespace sensortest
