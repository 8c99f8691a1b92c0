/*
 * Turns pointer, selection and submit events into widget state, and that state into tints, anchors
 * and callbacks. Selectable keeps three flags (inside, down, selected), and the handlers that
 * change one end in UpdateTransition, which works the tint out afresh. Slider::SetValue and
 * Toggle::SetIsOn each go through a private Set that returns early on an unchanged value, then
 * redraws, then calls listeners if asked. Toggle::Set and its group call each other: the group
 * turns the other toggles off, which enters Set again on those.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/reflect/Register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER(Selectable);
REGISTER(Button);
REGISTER(Slider);
REGISTER(ToggleGroup);
REGISTER(Toggle);

// --- selectable ------------------------------------------------------------------------------

bool Selectable::IsInteractable() const { return interactable && GroupsAllowInteraction(entity()); }

// The order of the tests is the priority: a selected widget under the pointer reports Selected,
// not Highlighted, and a disabled one reports Disabled even while held down.
SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateTransition() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (CurrentSelectionState()) {
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    default: break;
    }
    g->SetCanvasTint(c * colors.colorMultiplier);
}

void Selectable::Select() {
    EventSystem* es = EventSystem::Current();
    if (!es || es->AlreadySelecting()) return;
    es->SetSelectedGameObject(&entity());
}

void Selectable::Awake() {
    EnsureRectTransform(entity());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    EventSystem* es = EventSystem::Current();
    // OnDisable cleared the flag and the selection may have moved since, so it is read back from
    // the event system.
    hasSelection_ = es && es->CurrentSelectedGameObject() == &entity();
    UpdateTransition();
}

void Selectable::OnDisable() {
    // Cleared here so that a press or hover begun before disabling does not show again on
    // enabling.
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    UpdateTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    UpdateTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    UpdateTransition();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // a press selects, so that submit reaches what was last pressed
    if (IsInteractable())
        if (EventSystem* es = e.eventSystem() ? e.eventSystem() : EventSystem::Current())
            es->SetSelectedGameObject(&entity(), &e);
    // Recorded even when not interactable, where Disabled outranks it; set after the selection so
    // that the last tint applied to a working widget is Pressed.
    pointerDown_ = true;
    UpdateTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    UpdateTransition();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    UpdateTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    UpdateTransition();
}

// --- button ----------------------------------------------------------------------------------

bool Button::Press() {
    if (!IsActive() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

// --- slider ----------------------------------------------------------------------------------

const std::vector<std::pair<std::string, SliderDirection>>& EnumNames(SliderDirection) {
    static const std::vector<std::pair<std::string, SliderDirection>> n = {
        {"LeftToRight", SliderDirection::LeftToRight},
        {"RightToLeft", SliderDirection::RightToLeft},
        {"BottomToTop", SliderDirection::BottomToTop},
        {"TopToBottom", SliderDirection::TopToBottom}};
    return n;
}

float Slider::ClampValue(float v) const {
    // The ends are sorted first because a range may run backwards: with minValue 10 and maxValue
    // 0, 12 becomes 10 and -3 becomes 0.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float c = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) c = Mathf::Round(c);
    return c;
}

float Slider::NormalizedValue() const {
    if (minValue == maxValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, Value());
}

void Slider::SetNormalizedValue(float n) { SetValue(Mathf::Lerp(minValue, maxValue, n)); }

void Slider::Set(float v, bool notify) {
    // The comparison comes after clamping: in a 0 to 1 range already at 1, SetValue(5) changes
    // nothing and calls no listener.
    float c = ClampValue(v);
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(c);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // the range may have loaded after the value
    value_ = ClampValue(value_);
    // Drawn even when clamping left the value alone, a case in which Set would skip the redraw;
    // onValueChanged is not called.
    UpdateVisuals();
}

namespace {
int AxisOf(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    int axis = AxisOf(direction);
    bool rev = Reversed(direction);
    if (RectTransform* fill = fillRect.Get()) {
        auto* image = fill->GetComponent<Image>();
        if (image && image->type == ImageType::Filled) {
            image->SetFillAmount(n);
        } else {
            // With n at 0.3 the fill spans 0 to 0.3 of its parent along the axis, or 0.7 to 1 when
            // reversed; the other axis stays stretched from 0 to 1.
            Vector2 lo(0, 0), hi(1, 1);
            if (rev) lo[axis] = 1 - n;
            else hi[axis] = n;
            fill->SetAnchorMin(lo);
            fill->SetAnchorMax(hi);
        }
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo(0, 0), hi(1, 1);
        // Both anchors meet at one point on the axis, so the handle keeps its own length there and
        // rides along its parent.
        lo[axis] = hi[axis] = rev ? 1 - n : n;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.button == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(PointerEventData& e) {
    // the area the handle (or the fill) moves in; the slider's own rectangle without one
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get()) area = h->ParentRect();
    if (!area)
        if (RectTransform* f = fillRect.Get()) area = f->ParentRect();
    if (!area) area = &EnsureRectTransform(entity());
    Vector2 local;
    if (!area->ScreenPointToLocal(e.position, nullptr, local)) return;
    Rect r = area->LocalRect();
    int axis = AxisOf(direction);
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return;
    // LocalRect starts at -pivot * size, so that corner is taken off first: in an area 200 wide
    // with pivot 0.5, local x 50 gives (50 + 100) / 200 = 0.75, which RightToLeft turns into 0.25.
    // Clamping pins a drag past either end to 0 or 1.
    float t = Mathf::Clamp01((local[axis] - (axis == 0 ? r.x : r.y)) / size);
    SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (MayDrag(e)) UpdateDrag(e);
}

// --- toggles ---------------------------------------------------------------------------------

void ToggleGroup::Register(Toggle* t) {
    // A toggle is listed once however often it registers. List order matters, since
    // EnsureValidState favours the earliest.
    for (auto& r : toggles_)
        if (r.Get() == t) return;
    toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    // Walks a copy: switching a toggle off can run listeners that enable or disable toggles, which
    // changes toggles_.
    auto list = toggles_;
    for (auto& r : list) {
        Toggle* t = r.Get();
        if (!t || t == &on) continue;
        if (notify) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r && r->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->IsOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool old = allowSwitchOff;
    // Without this, Toggle::Set would switch the last toggle straight back on, as no other would
    // be on. The caller's setting is put back at the end.
    allowSwitchOff = true;
    auto list = toggles_;
    for (auto& r : list)
        if (Toggle* t = r.Get()) {
            if (notify) t->SetIsOn(false);
            else t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    std::vector<Toggle*> on = ActiveToggles();
    if (on.empty() && !allowSwitchOff) {
        for (auto& r : toggles_)
            if (Toggle* t = r.Get(); t && t->IsActive()) {
                t->SetIsOn(true);
                return;
            }
        return;
    }
    // The earliest registered stays on and the rest go off silently: with A, C and D on, C and D
    // are switched off.
    for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOnWithoutNotify(false);
}

void ToggleGroup::Start() { EnsureValidState(); }

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    // Stored before the group is asked, so AnyTogglesOn sees the new state. Switching B on while A
    // is on: B is stored as on, NotifyToggleOn sets A off, and A's own Set finds B on and lets A
    // go off.
    isOn_ = on;
    ToggleGroup* g = group.Get();
    if (g && IsActive()) {
        // the group keeps one on: the last one cannot be switched off unless it allows that
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetCanvasTint(Color(1, 1, 1, isOn_ ? 1.f : 0.f));
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // two toggles on in one group are settled by the group when it starts
    if (ToggleGroup* g = group.Get()) g->Register(this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    // A disabled toggle keeps its isOn_ but leaves the list, so it no longer counts as the one the
    // group has on.
    if (ToggleGroup* g = group.Get()) g->Unregister(this);
    Selectable::OnDisable();
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

}  // namespace engine
