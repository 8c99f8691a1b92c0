#pragma once
#include <vector>

#include "engine/core/EventHook.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {


// The tints a selectable puts on its target graphic in each state.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    RECORD(ColorBlock) {
        c.FIELD(normalColor).FIELD(highlightedColor).FIELD(pressedColor).FIELD(selectedColor).FIELD(disabledColor)
            .FIELD(colorMultiplier).FIELD(fadeDuration);
    }
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// A widget the pointer and the selection can reach. It answers only while active and
// interactable: its own flag and every CanvasGroup above that does not ignore its parents.
class Selectable : public Behaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    bool IsInteractable() const;
    bool IsActive() const { return IsActiveAndEnabled(); }
    // Makes this the event system's selected object.
    void Select();
    SelectionState CurrentSelectionState() const;
    bool IsPointerInside() const { return pointerInside_; }
    bool IsPointerDown() const { return pointerDown_; }
    bool HasSelection() const { return hasSelection_; }
    // Reapplies the state's tint (after changing interactable from code, say).
    void UpdateTransition();

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnPointerEnter(PointerEventData& e);
    void OnPointerExit(PointerEventData& e);
    void OnPointerDown(PointerEventData& e);
    void OnPointerUp(PointerEventData& e);
    void OnSelect(BaseEventData& e);
    void OnDeselect(BaseEventData& e);

    REFLECT(Selectable) { c.FIELD(interactable).FIELD(targetGraphic).FIELD(colors).OP(Select); }

protected:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
};

// Clicked by the pointer (the left button) or by a submit event while selected.
class Button : public Selectable {
public:
    EventHook onClick;

    void OnPointerClick(PointerEventData& e);
    void OnSubmit(BaseEventData& e);
    // Invokes onClick when active and interactable; true when it did.
    bool Press();

    REFLECT(Button) { c.Base<Selectable>().FIELD(onClick).OP(Press); }
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
const std::vector<std::pair<std::string, SliderDirection>>& EnumNames(SliderDirection);

// A value between minValue and maxValue (rounded when wholeNumbers), set by dragging along
// its rectangle or from code; onValueChanged hears every change of the value.
class Slider : public Selectable {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    EventHookT<float> onValueChanged;

    float Value() const { return ClampValue(value_); }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float n);
    float ClampValue(float v) const;

    void OnEnable();
    void OnPointerDown(PointerEventData& e);
    void OnDrag(PointerEventData& e);

    REFLECT(Slider) {
        c.Base<Selectable>()
            .FIELD(fillRect)
            .FIELD(handleRect)
            .FIELD(direction)
            .FIELD(minValue)
            .FIELD(maxValue)
            .FIELD(wholeNumbers)
            .Property("value", &Slider::Value, &Slider::SetValueWithoutNotify)
            .FIELD(onValueChanged)
            .OP(SetValue);
    }

private:
    void Set(float v, bool notify);
    bool MayDrag(const PointerEventData& e) const;
    void UpdateDrag(PointerEventData& e);
    void UpdateVisuals();
    float value_ = 0;
};

class Toggle;

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    void Register(Toggle* t);
    void Unregister(Toggle* t);
    // Turns the group's other toggles off.
    void NotifyToggleOn(Toggle& on, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    void EnsureValidState();
    void Start();

    REFLECT(ToggleGroup) { c.FIELD(allowSwitchOff).OP(SetAllTogglesOff); }

private:
    std::vector<Ref<Toggle>> toggles_;
};

// On or off, flipped by a click or a submit; its graphic shows only while on.
class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    EventHookT<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    void OnEnable();
    void OnDisable();
    void OnPointerClick(PointerEventData& e);
    void OnSubmit(BaseEventData& e);

    REFLECT(Toggle) {
        c.Base<Selectable>()
            .FIELD(graphic)
            .FIELD(group)
            .Property("isOn", &Toggle::IsOn, &Toggle::SetIsOnWithoutNotify)
            .FIELD(onValueChanged)
            .OP(SetIsOn);
    }

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void InternalToggle();
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace engine
