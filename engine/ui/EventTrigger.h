#pragma once
#include <string>
#include <vector>

#include "engine/core/EventHook.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventData.h"

namespace engine {

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Select = 9,
    Deselect = 10,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
};
const std::vector<std::pair<std::string, EventTriggerType>>& EnumNames(EventTriggerType);

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    EventHook callback;
    RECORD(EventTriggerEntry) { c.FIELD(eventID).FIELD(callback); }
};

// Scene data's answer to user-interface events: each entry runs its hook for its kind of event.
// Like any handler it takes the events it hears from its parents' handlers.
class EventTrigger : public Behaviour {
public:
    List<EventTriggerEntry> triggers;

    void OnPointerEnter(PointerEventData&) { Run(EventTriggerType::PointerEnter); }
    void OnPointerExit(PointerEventData&) { Run(EventTriggerType::PointerExit); }
    void OnPointerDown(PointerEventData&) { Run(EventTriggerType::PointerDown); }
    void OnPointerUp(PointerEventData&) { Run(EventTriggerType::PointerUp); }
    void OnPointerClick(PointerEventData&) { Run(EventTriggerType::PointerClick); }
    void OnBeginDrag(PointerEventData&) { Run(EventTriggerType::BeginDrag); }
    void OnDrag(PointerEventData&) { Run(EventTriggerType::Drag); }
    void OnEndDrag(PointerEventData&) { Run(EventTriggerType::EndDrag); }
    void OnSubmit(BaseEventData&) { Run(EventTriggerType::Submit); }
    void OnSelect(BaseEventData&) { Run(EventTriggerType::Select); }
    void OnDeselect(BaseEventData&) { Run(EventTriggerType::Deselect); }

    // Every entry of that kind, in order.
    void Run(EventTriggerType kind);

    REFLECT(EventTrigger) { c.FIELD(triggers); }
};

}  // namespace engine
