/*
 * Gives event data its link back to the event system and its readable form for logs. Selection and
 * input module are not stored here but asked of the event system each time, and without one the
 * getters return null and selecting does nothing.
 */
#include "engine/ui/EventData.h"

#include <fmt/format.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Raycasters.h"

namespace engine {

bool RaycastResult::IsValid() const { return entity && module; }

std::string RaycastResult::ToString() const {
    Entity* e = entity.Get();
    BaseRaycaster* m = module.Get();
    return fmt::format("{} (module {}, distance {}, depth {}, sorting {}/{})", e ? e->Path() : "nothing",
                       m ? m->Type().name : "none", distance, depth, sortingLayer, sortingOrder);
}

BaseEventData::BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}

EventSystem* BaseEventData::eventSystem() const { return eventSystem_.Get(); }

BaseInputModule* BaseEventData::CurrentInputModule() const {
    EventSystem* es = eventSystem_.Get();
    return es ? es->CurrentInputModule() : nullptr;
}

Entity* BaseEventData::SelectedObject() const {
    EventSystem* es = eventSystem_.Get();
    return es ? es->CurrentSelectedGameObject() : nullptr;
}

void BaseEventData::SetSelectedObject(Entity* e) {
    // Passing this event along lets the select and deselect handlers receive the same data object.
    if (EventSystem* es = eventSystem_.Get()) es->SetSelectedGameObject(e, this);
}

void PointerEventData::SetPointerPress(Entity* e) {
    // Setting the same object again must not overwrite lastPress. Pressing A and then setting null
    // leaves lastPress at A, and a second null changes nothing.
    if (pointerPress.Get() == e) return;
    lastPress = pointerPress;
    pointerPress = e;
}

std::string PointerEventData::ToString() const {
    auto name = [](const Ref<Entity>& r) { return r ? r->Path() : std::string("none"); };
    return fmt::format("position ({}, {}), delta ({}, {}), enter {}, press {}, drag {}, clicks {}, current {}",
                       position.x, position.y, delta.x, delta.y, name(pointerEnter), name(pointerPress),
                       name(pointerDrag), clickCount, pointerCurrentRaycast.ToString());
}

}  // namespace engine
