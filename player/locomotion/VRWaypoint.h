#pragma once
// Gaze travel: resting the gaze on a waypoint for its timer glides the player there, then only
// the waypoints connected to it stay visible, so the scene's waypoints form a graph.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventTrigger.h"

namespace park {
using namespace engine;

// One waypoint shown once its owner is reached.
struct Waypoint {
    Ref<Entity> gameObject;
    RECORD(Waypoint) { c.FIELD(gameObject); }
};

class VRWaypoint : public Behaviour {
public:
    float gazeTimer = 2;
    float playerSpeed = 3;
    Vector3 playerOffset{0, -1, 0};  // from the waypoint to where the player ends
    List<Waypoint> connectedWaypoints;
    std::string waypointPrefix;  // naming help for scene tools; not read here
    std::string newWaypointPrefix = "Waypoint";

    void Start();
    void Update();

    // Reached through the event trigger that Start wires, or bound in the scene data, by name:
    // never as the UI hooks of the same names, which would run them a second time.
    void OnPointerEnter();
    void PointerEnter();
    void OnPointerExit();
    void PointerExit();
    // A press while gazing cuts 2 seconds off the wait.
    void OnPointerDown();
    void OnPointerClick() {}
    void OnPointerUp() {}
    NOT_A_HOOK(OnPointerEnter);
    NOT_A_HOOK(OnPointerExit);
    NOT_A_HOOK(OnPointerDown);
    NOT_A_HOOK(OnPointerClick);
    NOT_A_HOOK(OnPointerUp);
    void MovePlayerTo(Vector3 coords, float speed);
    void EnableVisuals();
    void DisableVisuals();
    Routine EnableConnectedWaypoints(float waypointEnableDelay);

    float Timer() const { return timer; }
    bool IsGazed() const { return pointerEnter; }

    REFLECT(VRWaypoint) {
        c.FIELD(gazeTimer)
            .FIELD(playerSpeed)
            .FIELD(playerOffset)
            .FIELD(connectedWaypoints)
            .FIELD(waypointPrefix)
            .FIELD(newWaypointPrefix)
            .OP(OnPointerEnter)
            .OP(PointerEnter)
            .OP(OnPointerExit)
            .OP(PointerExit)
            .OP(OnPointerDown)
            .OP(OnPointerClick)
            .OP(OnPointerUp)
            .OP(EnableVisuals)
            .OP(DisableVisuals)
            .OP(EnableConnectedWaypoints);
    }

private:
    void SetVisuals(bool on);

    float timer = 0;
    bool pointerEnter = false;
    Ref<Entity> player;
    Ref<Animator> myAnim;
    bool hasAnimation = false;
    Ref<EventTrigger> myTrigger;
};

}  // namespace park
