#pragma once
// Per-world lists of the user-interface objects that take part in events.
#include <algorithm>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Canvas;
class EventSystem;
class BaseRaycaster;

class UiSystem : public Subsystem {
public:
    // In the order they were enabled.
    std::vector<EventSystem*> eventSystems;
    std::vector<BaseRaycaster*> raycasters;
    std::vector<Canvas*> canvases;

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
};

}  // namespace engine
