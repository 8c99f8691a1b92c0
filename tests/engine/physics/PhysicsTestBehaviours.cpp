/*
 * Notes each trigger enter first, then destroys the other entity or disables its collider if
 * onEnter asks, and registers ContactLog.
 */
#include "PhysicsTestBehaviours.h"

namespace phystest {

void ContactLog::OnTriggerEnter(engine::Collider& c) {
    Note("TriggerEnter:" + c.entity().name);
    if (onEnter == "destroy") engine::Destroy(&c.entity());
    else if (onEnter == "disable") c.SetEnabled(false);
}

REGISTER(ContactLog);

}  // namespace phystest
