/*
 * Casts a ray from the event camera through the pointer and appends one result for each collider
 * hit, nearest first. Raycast gets its camera from EventCamera and its layers from FinalEventMask,
 * and leaves the list as it was when there is no camera or the pointer is outside its view.
 */
#include "engine/ui/PhysicsRaycaster.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"

namespace engine {

REGISTER(PhysicsRaycaster);

Camera* PhysicsRaycaster::EventCamera() {
    Camera* cam = GetComponent<Camera>();
    return cam ? cam : Camera::Main();
}

int PhysicsRaycaster::FinalEventMask() {
    Camera* cam = EventCamera();
    int mask = eventMask;
    // A layer must be set in all three masks: eventMask 0b110, cullingMask 0b011 and the camera's
    // eventMask 0b111 leave 0b010.
    if (cam) mask &= cam->cullingMask & cam->eventMask;
    return mask;
}

void PhysicsRaycaster::Raycast(PointerEventData& data, std::vector<RaycastResult>& results) {
    Camera* cam = EventCamera();
    if (!cam) return;
    if (!cam->PixelRect().Contains(data.position)) return;  // the pointer is outside this camera's view
    Ray ray = cam->ScreenPointToRay(Vector3(data.position.x, data.position.y, 0));
    float reach = cam->farClipPlane - cam->nearClipPlane;
    std::vector<RaycastHit> hits = Physics::RaycastAll(ray, reach, FinalEventMask());
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (const RaycastHit& h : hits) {
        if (!h.collider) continue;
        RaycastResult r;
        r.entity = &h.collider->entity();
        r.module = this;
        r.distance = h.distance;
        r.worldPosition = h.point;
        r.worldNormal = h.normal;
        r.screenPosition = data.position;
        // Counts on from results already in the list.
        r.index = int(results.size());
        results.push_back(r);
    }
}

}  // namespace engine
