/*
 * Turns a steady gaze into travel. Enter and exit events set and clear pointerEnter, and Update
 * counts the timer down only while it is set. When the timer runs out, the waypoint hides its
 * visuals, starts the player's glide and starts a routine that swaps the visible waypoints. Start
 * has to run first, since it loads the timer and finds the player and the animator.
 */
#include "player/locomotion/VRWaypoint.h"

#include <functional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Register.h"
#include "engine/services/Tween.h"

namespace park {

REGISTER(VRWaypoint);

namespace {
constexpr const char* kNoPlayer = "Please assign Tag 'Player' to the Main VR Player gameobject.";
}

void VRWaypoint::Start() {
    timer = gazeTimer;
    player = FindWithTag("Player");
    if (!player) Log::Error(kNoPlayer);
    myAnim = GetComponent<Animator>();
    if (!myAnim) myAnim = GetComponentInChildren<Animator>();
    hasAnimation = bool(myAnim);

    // Scene data that wired its own routing keeps it; otherwise the gaze reaches us through ours.
    myTrigger = GetComponent<EventTrigger>();
    if (myTrigger) return;
    EventTrigger* trigger = entity().AddComponent<EventTrigger>();
    myTrigger = trigger;
    auto route = [&](EventTriggerType kind, std::function<void()> fn) {
        EventTriggerEntry entry;
        entry.eventID = kind;
        entry.callback.AddListener(std::move(fn), this);
        trigger->triggers.push_back(std::move(entry));
    };
    route(EventTriggerType::PointerEnter, [this] { pointerEnter = true; });
    route(EventTriggerType::PointerExit, [this] { PointerExit(); });
    route(EventTriggerType::PointerClick, [] {});
    route(EventTriggerType::PointerUp, [] {});
    route(EventTriggerType::PointerDown, [this] { timer -= 2; });
}

void VRWaypoint::Update() {
    if (!pointerEnter) return;
    if (hasAnimation) myAnim->SetBool("PointerEnter", true);
    timer -= Time::DeltaTime();
    if (timer >= 0) return;
    // Cleared before travelling, so one gaze starts at most one glide; the pointer has to enter
    // again for a new count.
    pointerEnter = false;
    timer = gazeTimer;
    // A player made after our start (a networked one) is looked up again; without one the
    // waypoint stays as it is rather than hiding for a glide that cannot happen.
    if (!player) player = FindWithTag("Player");
    if (!player) {
        Log::Error(kNoPlayer);
        return;
    }
    // Only the collider and the first child go off here; this entity stays active until the
    // routine started by MovePlayerTo switches it off.
    DisableVisuals();
    MovePlayerTo(transform().Position(), playerSpeed);
}

void VRWaypoint::OnPointerEnter() { pointerEnter = true; }
void VRWaypoint::PointerEnter() { pointerEnter = true; }

// Leaving early gives the full wait back: a gaze of 1.5 seconds out of 2 counts for nothing the
// next time.
void VRWaypoint::OnPointerExit() {
    pointerEnter = false;
    if (hasAnimation && myAnim && myAnim->IsActiveAndEnabled()) myAnim->SetBool("PointerEnter", false);
    timer = gazeTimer;
}
void VRWaypoint::PointerExit() { OnPointerExit(); }

// With gazeTimer 2, a press after half a second takes the timer from 1.5 to -0.5, so the next
// Update travels. With gazeTimer 5, a press after one second leaves 2 seconds to wait.
void VRWaypoint::OnPointerDown() { timer -= 2; }

void VRWaypoint::MovePlayerTo(Vector3 coords, float speed) {
    Entity& who = *player;
    float distance = Vector3::Distance(who.transform().Position(), coords);
    // A distance of 6 at speed 3 gives a glide of 2 seconds; a speed of zero or less gives a time
    // of 0 instead of a division by zero.
    float time = speed > 0 ? distance / speed : 0;
    Tween::MoveTo(who, {{"position", coords + playerOffset}, {"time", time}, {"easetype", "linear"}});
    StartRoutine(EnableConnectedWaypoints(1), "EnableConnectedWaypoints");
}

// Expects at least one child, the first being the visible part; the collider is optional.
void VRWaypoint::SetVisuals(bool on) {
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(on);
    transform().GetChild(0).entity().SetActive(on);
}
void VRWaypoint::EnableVisuals() { SetVisuals(true); }
void VRWaypoint::DisableVisuals() { SetVisuals(false); }

Routine VRWaypoint::EnableConnectedWaypoints(float waypointEnableDelay) {
    co_await Wait(waypointEnableDelay);
    // Hiding comes before showing, because a connected waypoint that carries the tag would
    // otherwise be switched off again.
    for (Entity* e : FindEntitiesWithTag("Waypoint")) e->SetActive(false);
    for (Waypoint& w : connectedWaypoints)
        if (w.gameObject) w.gameObject->SetActive(true);
    // Ready for the next time another waypoint shows this one.
    EnableVisuals();
    // Last, so this waypoint ends hidden even if its own list names it.
    entity().SetActive(false);
}

}  // namespace park
