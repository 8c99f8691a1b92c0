#pragma once
#include "engine/ui/Raycasters.h"

namespace engine {

// On a camera: hits the colliders the camera sees under the pointer (Physics::RaycastAll from
// the near plane to the far one), on the layers of the camera's culling and event masks and
// of eventMask; nearest first.
class PhysicsRaycaster : public BaseRaycaster {
public:
    int eventMask = -1;

    void Raycast(PointerEventData& data, std::vector<RaycastResult>& results) override;
    Camera* EventCamera() override;
    // The layers a ray of this raycaster hits.
    int FinalEventMask();

    REFLECT(PhysicsRaycaster) { c.Base<BaseRaycaster>().FIELD(eventMask); }
};

}  // namespace engine
