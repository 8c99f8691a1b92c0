#pragma once
// Sending user-interface events to objects: a handler is any active behaviour defining the
// hook (OnPointerEnter ... OnDeselect); pointer hooks need PointerEventData.
#include <vector>

#include "engine/core/Entity.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class BaseEventData;

namespace ExecuteEvents {
// True for the hooks that events carry: OnPointerEnter through OnDeselect.
bool IsEventHook(Hook hook);
// Calls the hook on every active behaviour of `target` that has it; true when any did.
// A pointer hook with data that is not pointer data is refused with a log line.
bool Execute(Entity* target, BaseEventData& data, Hook hook);
// Sends to the nearest object from `root` upward that handles the hook; returns it, or null.
Entity* ExecuteHierarchy(Entity* root, BaseEventData& data, Hook hook);
// The nearest object from `root` upward (itself included) that handles the hook.
Entity* GetEventHandler(Entity* root, Hook hook);
bool CanHandleEvent(Entity* e, Hook hook);
// `root` and its parents, nearest first.
void GetEventChain(Entity* root, std::vector<Entity*>& chain);
// A whole press on what is at `target`: down, up and click, each to its nearest handler
// upward, with fresh pointer data of the current event system. Returns the object that
// handled the click, or null.
Entity* SimulateClick(Entity* target);
}  // namespace ExecuteEvents

}  // namespace engine
