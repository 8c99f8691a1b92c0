#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventData.h"

namespace engine {

class EventSystem;

// Turns some input into user-interface events. The event system on the same object calls
// Process() of its current module once per frame.
class BaseInputModule : public Behaviour {
public:
    virtual void Process() = 0;
    virtual bool IsModuleSupported() { return true; }
    virtual void ActivateModule() {}
    virtual void DeactivateModule() {}
    // Every frame before Process, for every module of the object.
    virtual void UpdateModule() {}
    virtual bool IsPointerOverGameObject(int pointerId) { return false; }

    EventSystem* eventSystem() const;
    // The first result that hit an object; an empty result when none did.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    // The nearest object that both have above them (or are), or null.
    static Entity* FindCommonRoot(Entity* a, Entity* b);
    // Exit to the old chain below the common ancestor (nearest first), then enter to the new
    // chain from newEnter up to it; pointerEnter and hovered follow. A null newEnter exits all.
    void HandlePointerExitAndEnter(PointerEventData& data, Entity* newEnter);
    // Shared, reset data for events that carry nothing more.
    BaseEventData& GetBaseEventData();

    void OnEnable();
    void OnDisable();
    REFLECT(BaseInputModule) {}

protected:
    std::vector<RaycastResult> raycastResultCache_;

private:
    std::unique_ptr<BaseEventData> baseEventData_;
};

// Keeps one PointerEventData per pointer id and does the move, enter/exit and drag handling
// that every pointer shares. App modules derive from it and write their own Process().
class PointerInputModule : public BaseInputModule {
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    enum class FramePressState { Pressed, Released, PressedAndReleased, NotChanged };
    struct ButtonState {
        PointerEventData::InputButton button = PointerEventData::InputButton::Left;
        PointerEventData* data = nullptr;
        FramePressState state = FramePressState::NotChanged;
        bool PressedThisFrame() const { return state == FramePressState::Pressed || state == FramePressState::PressedAndReleased; }
        bool ReleasedThisFrame() const { return state == FramePressState::Released || state == FramePressState::PressedAndReleased; }
    };
    struct MouseState {
        ButtonState buttons[3];
        ButtonState& Get(PointerEventData::InputButton b) { return buttons[int(b)]; }
        bool AnyPressesThisFrame() const;
        bool AnyReleasesThisFrame() const;
    };

    bool IsPointerOverGameObject(int pointerId) override;
    PointerEventData* GetLastPointerEventData(int id);
    // The data of pointer `id`; true when it was created by this call.
    bool GetPointerData(int id, PointerEventData*& data, bool create);
    void RemovePointerData(PointerEventData* data);
    // Enter and exit for what the pointer is over now (its current raycast).
    void ProcessMove(PointerEventData& data);
    // Begin drag past the threshold, drag while moving; a press that turns into a drag gets its
    // pointer-up and no click.
    void ProcessDrag(PointerEventData& data);
    // The mouse's three buttons this frame: position, delta and raycast from the input.
    MouseState& GetMousePointerEventData(int id = 0);
    static FramePressState StateForMouseButton(int button);
    static bool ShouldStartDrag(const Vector2& pressPos, const Vector2& currentPos, float threshold, bool useDragThreshold);
    // Pointers exit everything and the selection is cleared.
    void ClearSelection();
    // A press on something that does not take selection clears the selection.
    void DeselectIfSelectionChanged(Entity* currentOverGo, BaseEventData& data);
    const std::map<int, std::unique_ptr<PointerEventData>>& PointerData() const { return pointerData_; }

    void DeactivateModule() override { ClearSelection(); }
    REFLECT(PointerInputModule) { c.Base<BaseInputModule>(); }

protected:
    std::map<int, std::unique_ptr<PointerEventData>> pointerData_;
    MouseState mouseState_;
};

// The mouse and the "Submit" button: move, press, release, click and drag with the mouse;
// submit goes to the selected object.
class StandaloneInputModule : public PointerInputModule {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string submitButton = "Submit";
    std::string cancelButton = "Cancel";

    void Process() override;
    void ActivateModule() override;
    bool SendSubmitEventToSelectedObject();
    void ProcessMouseEvent(int id = 0);
    void ProcessMousePress(ButtonState& state);

    REFLECT(StandaloneInputModule) {
        c.Base<PointerInputModule>().FIELD(horizontalAxis).FIELD(verticalAxis).FIELD(submitButton).FIELD(cancelButton);
    }
};

}  // namespace engine
