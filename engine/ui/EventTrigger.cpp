/*
 * Maps event kinds to their names and runs the hooks of a trigger's entries that match the kind of
 * event received.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/reflect/Register.h"

namespace engine {

REGISTER(EventTrigger);

const std::vector<std::pair<std::string, EventTriggerType>>& EnumNames(EventTriggerType) {
    // The table is built once, on the first call; the enum argument only selects the overload.
    static const std::vector<std::pair<std::string, EventTriggerType>> n = {
        {"PointerEnter", EventTriggerType::PointerEnter}, {"PointerExit", EventTriggerType::PointerExit},
        {"PointerDown", EventTriggerType::PointerDown},   {"PointerUp", EventTriggerType::PointerUp},
        {"PointerClick", EventTriggerType::PointerClick}, {"Drag", EventTriggerType::Drag},
        {"Select", EventTriggerType::Select},             {"Deselect", EventTriggerType::Deselect},
        {"BeginDrag", EventTriggerType::BeginDrag},       {"EndDrag", EventTriggerType::EndDrag},
        {"Submit", EventTriggerType::Submit}};
    return n;
}

void EventTrigger::Run(EventTriggerType kind) {
    // a call may change the list: each hook runs from a copy
    for (size_t i = 0; i < triggers.size(); ++i) {
        // The size is read again on each pass, so a matching entry appended by a hook also runs in
        // this call.
        if (triggers[i].eventID != kind) continue;
        EventHook hook = triggers[i].callback;
        hook.Invoke();
    }
}

}  // namespace engine
