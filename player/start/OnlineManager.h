#pragma once
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace park {
using namespace engine;

// The first scene's choice between the shared room and playing alone.
class OnlineManager : public Behaviour {
public:
    // A start of the app is offline until the user picks online.
    void Awake();
    void OnlineMode();
    void OfflineMode();
    REFLECT(OnlineManager) { c.OP(OnlineMode).OP(OfflineMode); }
};

}  // namespace park
