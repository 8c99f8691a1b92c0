/*
 * Delivers user-interface events to one object or to the nearest handler among it and its parents.
 * Execute checks target, hook and data type before dispatching; the hierarchy calls climb the
 * transform parents and stop at the first object that handles the event. SimulateClick builds a
 * full press from these parts.
 */
#include "engine/ui/ExecuteEvents.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ExecuteEvents {

namespace {
// Both range tests rely on the order of the Hook enum, so a hook inserted between the bounds
// counts as an event.
bool IsPointerHook(Hook h) { return int(h) >= int(Hook::OnPointerEnter) && int(h) <= int(Hook::OnEndDrag); }
}  // namespace

bool IsEventHook(Hook h) { return int(h) >= int(Hook::OnPointerEnter) && int(h) <= int(Hook::OnDeselect); }

bool Execute(Entity* target, BaseEventData& data, Hook hook) {
    if (!target || target->IsDestroying()) return false;
    if (!IsEventHook(hook)) {
        Log::Errorf("ExecuteEvents: {} is not an event of the user interface", HookName(hook));
        return false;
    }
    void* arg = &data;
    if (IsPointerHook(hook)) {
        auto* p = dynamic_cast<PointerEventData*>(&data);
        if (!p) {
            Log::Errorf("ExecuteEvents: {} needs pointer event data (sent to '{}')", HookName(hook), target->Path());
            return false;
        }
        // The pointer is taken again from the typed cast because the conversion to void pointer
        // loses the type, and the address must be that of the PointerEventData.
        arg = p;
    }
    return target->DispatchHook(hook, arg, false);
}

bool CanHandleEvent(Entity* e, Hook hook) { return e && !e->IsDestroying() && IsEventHook(hook) && e->HasHook(hook); }

void GetEventChain(Entity* root, std::vector<Entity*>& chain) {
    chain.clear();
    if (!root) return;
    for (Transform* t = &root->transform(); t; t = t->Parent()) chain.push_back(&t->entity());
}

Entity* GetEventHandler(Entity* root, Hook hook) {
    if (!root) return nullptr;
    for (Transform* t = &root->transform(); t; t = t->Parent())
        if (CanHandleEvent(&t->entity(), hook)) return &t->entity();
    return nullptr;
}

Entity* ExecuteHierarchy(Entity* root, BaseEventData& data, Hook hook) {
    std::vector<Entity*> chain;
    GetEventChain(root, chain);
    std::vector<Ref<Entity>> refs(chain.begin(), chain.end());  // handlers may destroy objects
    for (Ref<Entity>& r : refs)
        if (Entity* e = r.Get(); e && Execute(e, data, hook)) return e;
    return nullptr;
}

Entity* SimulateClick(Entity* target) {
    if (!target) return nullptr;
    Ref<Entity> at = target;
    PointerEventData data(EventSystem::Current());
    // Without a RectTransform the position keeps its default.
    if (auto* r = target->GetComponent<RectTransform>()) data.position = r->ScreenRect().Center();
    data.pressPosition = data.position;
    data.pointerEnter = target;
    data.rawPointerPress = target;
    data.eligibleForClick = true;
    data.clickCount = 1;
    Entity* down = ExecuteHierarchy(target, data, Hook::OnPointerDown);
    // If nothing handles down, the object that would take the click counts as pressed.
    data.SetPointerPress(down ? down : GetEventHandler(target, Hook::OnPointerClick));
    // The down handler may have destroyed the target, so the reference is tested again before each
    // further step.
    if (!at) return nullptr;
    ExecuteHierarchy(at.Get(), data, Hook::OnPointerUp);
    if (!at) return nullptr;
    Entity* clicked = ExecuteHierarchy(at.Get(), data, Hook::OnPointerClick);
    data.eligibleForClick = false;
    data.SetPointerPress(nullptr);
    return clicked;
}

}  // namespace engine::ExecuteEvents
