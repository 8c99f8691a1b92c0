/*
 * Each Process call casts a ray from the screen centre, lets ProcessMove update what is hovered,
 * then offers a press to the click handler found from the hovered object upward. Look has to run
 * before Select, which reads the pointer data that Look creates and fills. The two behaviours
 * further down skip the raycast and send an event straight to one entity.
 */
#include "player/locomotion/VRGazeInputModule.h"

#include "engine/input/Input.h"
#include "engine/reflect/Register.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace park {

REGISTER(VRGazeInputModule);
REGISTER(IpointerAction);
REGISTER(ClickSimulate);

void VRGazeInputModule::Process() {
    Look();
    Select();
}

void VRGazeInputModule::Look() {
    if (!pointerEventData) pointerEventData = std::make_unique<PointerEventData>(eventSystem());
    PointerEventData& data = *pointerEventData;
    // The screen centre in whole pixels: an odd width of 1281 gives 640.
    data.position = Vector2(float(Screen::Width() / 2), float(Screen::Height() / 2));
    // The gaze point stays put on the screen while the view turns, so the pointer reports no
    // movement.
    data.delta = Vector2(0, 0);
    // Emptied first, so that without an event system the search below does not find last frame's
    // hits.
    results_.clear();
    if (EventSystem* es = eventSystem()) es->RaycastAll(data, results_);
    data.pointerCurrentRaycast = FindFirstRaycast(results_);
    CurrentRaycast = data.pointerCurrentRaycast;
    ProcessMove(data);
}

void VRGazeInputModule::Select() {
    // Needs no null check, as Look has made the object earlier in the same Process call.
    PointerEventData& data = *pointerEventData;
    Entity* hovered = data.pointerEnter.Get();
    if (!hovered) {
        currentLookAtHandler = nullptr;
        return;
    }
    // The hovered object may be a child, such as the label inside a button; the button is then the
    // handler.
    Entity* handler = ExecuteEvents::GetEventHandler(hovered, Hook::OnPointerClick);
    currentLookAtHandler = handler;
    if (!handler || !Input::GetButtonDown("Fire1")) return;
    // One moment: the whole press at once, each part to its own nearest handler upward.
    ExecuteEvents::ExecuteHierarchy(handler, data, Hook::OnPointerDown);
    ExecuteEvents::ExecuteHierarchy(handler, data, Hook::OnPointerUp);
    ExecuteEvents::ExecuteHierarchy(handler, data, Hook::OnPointerClick);
}

namespace {
void SendToSelf(Entity& e, Hook hook) {
    PointerEventData data(EventSystem::Current());
    ExecuteEvents::Execute(&e, data, hook);
}
}  // namespace

void IpointerAction::ClickStateEvent() { SendToSelf(entity(), Hook::OnPointerClick); }
void IpointerAction::ClickUpEvent() { SendToSelf(entity(), Hook::OnPointerUp); }
void IpointerAction::ClickDownEvent() { SendToSelf(entity(), Hook::OnPointerDown); }

void ClickSimulate::ClickOn() {
    Entity& target = *element;
    PointerEventData data(EventSystem::Current());
    ExecuteEvents::Execute(&target, data, Hook::OnSubmit);
}

}  // namespace park
