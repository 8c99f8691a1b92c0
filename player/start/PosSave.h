#pragma once
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// Stores the body's position every frame, so that the next start resumes there. The frame's one
// save writes only keys whose value changed, so standing still costs no write.
class PosSave : public Behaviour {
public:
    float x = 0, y = 0, z = 0;
    void Update();
    REFLECT(PosSave) { c.FIELD(x).FIELD(y).FIELD(z); }
};

}  // namespace park
