/*
 * Holds the single call log and registers the behaviours, so JSON can name them.
 */
#include "TestBehaviours.h"

namespace coretest {
std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
}
REGISTER(Recorder);
REGISTER(Receiver);
REGISTER(Careless);
}  // namespace coretest
