#pragma once
// Per-world lists of the user-interface objects that take part in events.
#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Camera;
class Canvas;
class EventSystem;
class BaseRaycaster;

class UiSystem : public Subsystem {
public:
    // In the order they were enabled.
    std::vector<EventSystem*> eventSystems;
    std::vector<BaseRaycaster*> raycasters;
    std::vector<Canvas*> canvases;

    // What a camera shows a pointer at: the camera's pixel rectangle and its ray through the
    // point. Within one EventSystem::RaycastAll (a cast) it is worked out once per camera, for
    // every canvas looking through it; outside a cast it is worked out on each call.
    struct CameraRay {
        const Camera* camera = nullptr;
        Vector2 position;
        Rect pixels;
        Ray ray;
    };
    const CameraRay& RayThrough(const Camera& camera, Vector2 position);
    // Opens a cast for its lifetime: nothing runs in it that could move a camera.
    class Cast {
    public:
        explicit Cast(UiSystem& ui) : ui_(ui) {
            ui_.castRays_.clear();
            ui_.casting_ = true;
        }
        ~Cast() { ui_.casting_ = false; }
        Cast(const Cast&) = delete;
        Cast& operator=(const Cast&) = delete;

    private:
        UiSystem& ui_;
    };

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

private:
    bool casting_ = false;
    std::vector<CameraRay> castRays_;
    CameraRay uncached_;
};

}  // namespace engine
