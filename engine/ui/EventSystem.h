#pragma once
#include <vector>

#include "engine/core/Entity.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventData.h"

namespace engine {

class BaseInputModule;

// Routes input to the user interface: each frame its current input module (the first enabled
// one on its object) processes the pointers; it also keeps the selected object.
class EventSystem : public Behaviour {
public:
    Ref<Entity> firstSelected;
    bool sendNavigationEvents = true;
    int pixelDragThreshold = 10;

    // The first enabled event system of the current world, or null.
    static EventSystem* Current();
    // Makes `es` the current one of its world.
    static void SetCurrent(EventSystem* es);

    Entity* CurrentSelectedGameObject() const { return selected_.Get(); }
    // Sends deselect to the old selection and select to the new one. Selecting from inside a
    // select or deselect handler is refused with a log line.
    void SetSelectedGameObject(Entity* selected, BaseEventData* data = nullptr);
    bool AlreadySelecting() const { return selecting_; }
    BaseInputModule* CurrentInputModule() const;
    // True when the pointer (the mouse: -1) is over an object of the user interface.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Every enabled raycaster of the world, the results sorted front first: higher camera depth,
    // then sort-order priority (overlay canvases), render order, sorting layer and order, depth
    // within one canvas, then distance.
    void RaycastAll(PointerEventData& data, std::vector<RaycastResult>& results);
    static bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);
    // Picks the current input module again (the first enabled one on this object).
    void UpdateModules();

    void OnEnable();
    void OnDisable();
    void Start();
    void Update();

    REFLECT(EventSystem) { c.FIELD(firstSelected).FIELD(sendNavigationEvents).FIELD(pixelDragThreshold); }

private:
    Ref<Entity> selected_;
    Ref<BaseInputModule> current_;
    bool selecting_ = false;
};

}  // namespace engine
