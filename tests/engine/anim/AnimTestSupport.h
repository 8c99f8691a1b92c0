#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/scene/Content.h"

namespace animtest {

inline void OpenFixtures() { engine::Content::Open(std::string(VRPARK_SOURCE_DIR) + "/tests/fixtures/anim"); }

// Receives the operations the fixture clips' events call and records them as "Name:argument".
class EventLog : public engine::Behaviour {
public:
    std::vector<std::string> calls;
    float gain = 0;  // animated through AnimatedFields
    void OnHalf(int n) { calls.push_back("OnHalf:" + std::to_string(n)); }
    void OnSpun(std::string s) { calls.push_back("OnSpun:" + s); }
    void Footstep(std::string foot) { calls.push_back("Footstep:" + foot); }
    REFLECT(EventLog) { c.FIELD(gain).OP(OnHalf).OP(OnSpun).OP(Footstep); }
};

}  // namespace animtest
