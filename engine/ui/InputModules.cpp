/*
 * Turns mouse and submit-button input into pointer, drag, click and selection events on entities.
 * Each Process call may first send a submit to the selected entity; it then refreshes the data of
 * the three mouse buttons from one shared raycast and handles presses and releases, hover and drag
 * in that order. The pointer data is kept in a map by pointer id and carries the pressed, dragged
 * and entered entities from frame to frame. Event handlers can change the scene while they run, so
 * the hover code holds Ref handles and tests them again before use.
 */
#include "engine/ui/InputModules.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Register.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

REGISTER(BaseInputModule);
REGISTER(PointerInputModule);
REGISTER(StandaloneInputModule);

// --- base ------------------------------------------------------------------------------------

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

void BaseInputModule::OnEnable() {
    if (EventSystem* es = eventSystem()) es->UpdateModules();
}

void BaseInputModule::OnDisable() {
    // Only the module in use asks for a new choice; disabling an idle one leaves the current
    // module alone.
    if (EventSystem* es = eventSystem(); es && es->CurrentInputModule() == this) es->UpdateModules();
}

// The order of the candidates decides. With no entity among them the result is an empty
// RaycastResult.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const RaycastResult& r : candidates)
        if (r.entity) return r;
    return {};
}

// Checks a and its ancestors, nearest first, against b and its ancestors, so the first match is
// the deepest shared one. It can be an argument itself: for a parent and its child the parent is
// returned.
Entity* BaseInputModule::FindCommonRoot(Entity* a, Entity* b) {
    if (!a || !b) return nullptr;
    for (Transform* t1 = &a->transform(); t1; t1 = t1->Parent())
        for (Transform* t2 = &b->transform(); t2; t2 = t2->Parent())
            if (t1 == t2) return &t1->entity();
    return nullptr;
}

// Moves the hover from data.pointerEnter to newEnter. Exits go from the old entity upwards and
// enters from the new one upwards, both stopping before the common root, so shared ancestors get
// neither. Going from C in A/B/C to D in A/D sends exits to C and B and an enter to D. A null
// newEnter exits everything hovered.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, Entity* newEnter) {
    Ref<Entity> target = newEnter;
    if (!newEnter || !data.pointerEnter) {
        // Loops over a copy, because a handler receives data and could change the list being
        // walked.
        auto hovered = data.hovered;
        for (Ref<Entity>& h : hovered)
            if (Entity* e = h.Get()) ExecuteEvents::Execute(e, data, Hook::OnPointerExit);
        data.hovered.clear();
        if (!target) {
            data.pointerEnter.Reset();
            return;
        }
    }
    if (data.pointerEnter && data.pointerEnter.Get() == target.Get()) return;
    Ref<Entity> common = FindCommonRoot(data.pointerEnter.Get(), target.Get());
    if (Entity* old = data.pointerEnter.Get()) {
        // The chain is gathered before any handler runs, since a handler may reparent or destroy
        // what the walk still has to pass.
        std::vector<Ref<Entity>> chain;
        for (Transform* t = &old->transform(); t; t = t->Parent()) {
            if (common && &t->entity() == common.Get()) break;
            chain.push_back(&t->entity());
        }
        for (Ref<Entity>& r : chain) {
            Entity* e = r.Get();
            if (!e) continue;
            ExecuteEvents::Execute(e, data, Hook::OnPointerExit);
            // Drops the entity just exited along with refs that have become null.
            std::erase_if(data.hovered, [&](const Ref<Entity>& h) { return h.Get() == r.Get() || !h; });
        }
    }
    data.pointerEnter = target;
    if (Entity* e = target.Get()) {
        std::vector<Ref<Entity>> chain;
        // Without a common root this compares with null, so the walk runs to the top of the
        // hierarchy.
        for (Transform* t = &e->transform(); t && &t->entity() != common.Get(); t = t->Parent()) chain.push_back(&t->entity());
        for (Ref<Entity>& r : chain) {
            if (Entity* x = r.Get()) {
                ExecuteEvents::Execute(x, data, Hook::OnPointerEnter);
                data.hovered.push_back(r);
            }
        }
    }
}

// One object is reused between calls and reset each time, so a reference from an earlier call sees
// its contents change. It is built anew only if the event system differs.
BaseEventData& BaseInputModule::GetBaseEventData() {
    if (!baseEventData_ || baseEventData_->eventSystem() != eventSystem())
        baseEventData_ = std::make_unique<BaseEventData>(eventSystem());
    baseEventData_->Reset();
    return *baseEventData_;
}

// --- pointers --------------------------------------------------------------------------------

bool PointerInputModule::MouseState::AnyPressesThisFrame() const {
    return std::any_of(std::begin(buttons), std::end(buttons), [](const ButtonState& b) { return b.PressedThisFrame(); });
}
bool PointerInputModule::MouseState::AnyReleasesThisFrame() const {
    return std::any_of(std::begin(buttons), std::end(buttons), [](const ButtonState& b) { return b.ReleasedThisFrame(); });
}

// Returns true only when a new entry was made. data is set in every case, to null when the id is
// unknown and create is false. The map owns the object, so the pointer holds until the entry is
// erased.
bool PointerInputModule::GetPointerData(int id, PointerEventData*& data, bool create) {
    auto it = pointerData_.find(id);
    if (it != pointerData_.end()) {
        data = it->second.get();
        return false;
    }
    if (!create) {
        data = nullptr;
        return false;
    }
    auto d = std::make_unique<PointerEventData>(eventSystem());
    d->pointerId = id;
    data = d.get();
    pointerData_.emplace(id, std::move(d));
    return true;
}

void PointerInputModule::RemovePointerData(PointerEventData* data) {
    if (!data) return;
    // Erasing destroys the entry the map owns, so a pointer to it must not be used afterwards.
    pointerData_.erase(data->pointerId);
}

PointerEventData* PointerInputModule::GetLastPointerEventData(int id) {
    PointerEventData* d = nullptr;
    GetPointerData(id, d, false);
    return d;
}

bool PointerInputModule::IsPointerOverGameObject(int pointerId) {
    PointerEventData* d = GetLastPointerEventData(pointerId);
    return d && d->pointerEnter;
}

void PointerInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.entity.Get());
}

bool PointerInputModule::ShouldStartDrag(const Vector2& pressPos, const Vector2& currentPos, float threshold,
                                         bool useDragThreshold) {
    if (!useDragThreshold) return true;
    // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 >= 100
    // and starts the drag.
    return (pressPos - currentPos).SqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessDrag(PointerEventData& data) {
    if (!data.IsPointerMoving() || !data.pointerDrag) return;
    EventSystem* es = eventSystem();
    float threshold = es ? float(es->pixelDragThreshold) : 10.f;
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
        ExecuteEvents::Execute(data.pointerDrag.Get(), data, Hook::OnBeginDrag);
        data.dragging = true;
    }
    if (!data.dragging) return;
    // When the dragged entity isn't the pressed one, the press is given up: it gets its pointer-up
    // now, and the later release won't click it. If both are the same, the click stays possible.
    if (data.pointerPress.Get() != data.pointerDrag.Get()) {
        ExecuteEvents::Execute(data.pointerPress.Get(), data, Hook::OnPointerUp);
        data.eligibleForClick = false;
        data.SetPointerPress(nullptr);
        data.rawPointerPress.Reset();
    }
    ExecuteEvents::Execute(data.pointerDrag.Get(), data, Hook::OnDrag);
}

PointerInputModule::FramePressState PointerInputModule::StateForMouseButton(int button) {
    bool pressed = Input::GetMouseButtonDown(button);
    bool released = Input::GetMouseButtonUp(button);
    if (pressed && released) return FramePressState::PressedAndReleased;
    if (pressed) return FramePressState::Pressed;
    if (released) return FramePressState::Released;
    return FramePressState::NotChanged;
}

PointerInputModule::MouseState& PointerInputModule::GetMousePointerEventData(int) {
    PointerEventData* left = nullptr;
    bool created = GetPointerData(kMouseLeftId, left, true);
    left->Reset();
    Vector3 m = Input::MousePosition();
    Vector2 pos(m.x, m.y);
    // A new pointer starts where the mouse is, so its first delta is zero and not a jump from the
    // default position.
    if (created) left->position = pos;
    left->delta = pos - left->position;
    left->position = pos;
    left->scrollDelta = Input::MouseScrollDelta();
    left->button = PointerEventData::InputButton::Left;
    if (EventSystem* es = eventSystem()) es->RaycastAll(*left, raycastResultCache_);
    else raycastResultCache_.clear();
    left->pointerCurrentRaycast = FindFirstRaycast(raycastResultCache_);
    raycastResultCache_.clear();

    PointerEventData* right = nullptr;
    PointerEventData* middle = nullptr;
    GetPointerData(kMouseRightId, right, true);
    GetPointerData(kMouseMiddleId, middle, true);
    for (auto [d, b] : {std::pair{right, PointerEventData::InputButton::Right},
                        std::pair{middle, PointerEventData::InputButton::Middle}}) {
        d->Reset();
        d->position = left->position;
        d->delta = left->delta;
        d->scrollDelta = left->scrollDelta;
        d->pointerCurrentRaycast = left->pointerCurrentRaycast;
        // This is the hover as it stood before this frame's ProcessMove, which runs later.
        d->pointerEnter = left->pointerEnter;
        d->button = b;
    }
    // The loop index serves as array slot, InputButton value and mouse button number at once, so
    // this order must match all three.
    PointerEventData* datas[3] = {left, right, middle};
    for (int i = 0; i < 3; ++i) {
        mouseState_.buttons[i].button = PointerEventData::InputButton(i);
        mouseState_.buttons[i].data = datas[i];
        mouseState_.buttons[i].state = StateForMouseButton(i);
    }
    return mouseState_;
}

void PointerInputModule::ClearSelection() {
    BaseEventData& base = GetBaseEventData();
    // The exits need the hover lists inside the pointer data, so they go out before the map is
    // cleared.
    for (auto& [id, d] : pointerData_) HandlePointerExitAndEnter(*d, nullptr);
    pointerData_.clear();
    if (EventSystem* es = eventSystem()) es->SetSelectedGameObject(nullptr, &base);
}

void PointerInputModule::DeselectIfSelectionChanged(Entity* currentOverGo, BaseEventData& data) {
    EventSystem* es = eventSystem();
    if (!es) return;
    // Compares the entity that handles OnSelect, not the one that was hit, so pressing a child of
    // the selected control keeps the selection.
    Entity* handler = ExecuteEvents::GetEventHandler(currentOverGo, Hook::OnSelect);
    if (handler != es->CurrentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &data);
}

// --- mouse and submit ------------------------------------------------------------------------

void StandaloneInputModule::ActivateModule() {
    EventSystem* es = eventSystem();
    if (!es) return;
    Entity* toSelect = es->CurrentSelectedGameObject();
    // firstSelected is only a fallback; an existing selection is kept and set again.
    if (!toSelect) toSelect = es->firstSelected.Get();
    es->SetSelectedGameObject(toSelect, &GetBaseEventData());
}

void StandaloneInputModule::Process() {
    EventSystem* es = eventSystem();
    if (es && es->sendNavigationEvents) SendSubmitEventToSelectedObject();
    ProcessMouseEvent(0);
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
    EventSystem* es = eventSystem();
    Entity* selected = es ? es->CurrentSelectedGameObject() : nullptr;
    if (!selected) return false;
    BaseEventData& data = GetBaseEventData();
    if (Input::GetButtonDown(submitButton)) ExecuteEvents::Execute(selected, data, Hook::OnSubmit);
    // Tells whether the event was marked used, not whether the button was pressed.
    return data.Used();
}

void StandaloneInputModule::ProcessMouseEvent(int id) {
    MouseState& mouse = GetMousePointerEventData(id);
    ButtonState& left = mouse.Get(PointerEventData::InputButton::Left);
    // The press comes before the drag, so ProcessDrag already sees this frame's press position and
    // drag target.
    ProcessMousePress(left);
    ProcessMove(*left.data);
    ProcessDrag(*left.data);
    for (auto b : {PointerEventData::InputButton::Right, PointerEventData::InputButton::Middle}) {
        ButtonState& s = mouse.Get(b);
        ProcessMousePress(s);
        ProcessDrag(*s.data);
    }
}

void StandaloneInputModule::ProcessMousePress(ButtonState& state) {
    PointerEventData& data = *state.data;
    Ref<Entity> over = data.pointerCurrentRaycast.entity;
    if (state.PressedThisFrame()) {
        data.eligibleForClick = true;
        data.delta = Vector2();
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // Done before the down event, so a handler that selects something on the press doesn't
        // have its choice cleared again.
        DeselectIfSelectionChanged(over.Get(), data);
        Entity* pressed = ExecuteEvents::ExecuteHierarchy(over.Get(), data, Hook::OnPointerDown);
        // a click handler that ignores the down still takes the press
        if (!pressed) pressed = ExecuteEvents::GetEventHandler(over.Get(), Hook::OnPointerClick);
        float now = Time::UnscaledSinceStart();
        // clickTime moves with each press: presses on one entity at 0, 0.2 and 0.4 seconds count
        // 1, 2, 3, and one at 0.8 starts again at 1.
        if (pressed && pressed == data.lastPress.Get()) {
            data.clickCount = now - data.clickTime < 0.3f ? data.clickCount + 1 : 1;
        } else {
            data.clickCount = 1;
        }
        data.SetPointerPress(pressed);
        data.rawPointerPress = over;
        data.clickTime = now;
        // Looked up apart from the press, so a press on a button inside a draggable panel can
        // still drag the panel.
        data.pointerDrag = ExecuteEvents::GetEventHandler(over.Get(), Hook::OnDrag);
    }
    // Not an else: a press and release in the same frame run both blocks and can still click.
    if (state.ReleasedThisFrame()) {
        // The up event goes to the entity that was pressed, wherever the pointer is now.
        ExecuteEvents::Execute(data.pointerPress.Get(), data, Hook::OnPointerUp);
        Entity* clickHandler = ExecuteEvents::GetEventHandler(over.Get(), Hook::OnPointerClick);
        // A click needs the release to resolve to the same handler as the press, and no drag that
        // cancelled it.
        if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick)
            ExecuteEvents::Execute(data.pointerPress.Get(), data, Hook::OnPointerClick);
        data.eligibleForClick = false;
        data.SetPointerPress(nullptr);
        data.rawPointerPress.Reset();
        // Sent only if the drag really began, so OnEndDrag follows an OnBeginDrag; a press below
        // the threshold gets neither.
        if (data.pointerDrag && data.dragging) ExecuteEvents::Execute(data.pointerDrag.Get(), data, Hook::OnEndDrag);
        data.dragging = false;
        data.pointerDrag.Reset();
        // what the pointer is over may have changed while it was held
        if (over.Get() != data.pointerEnter.Get()) {
            // Passing null first exits everything hovered, so the second call enters the whole new
            // chain, shared ancestors included.
            HandlePointerExitAndEnter(data, nullptr);
            HandlePointerExitAndEnter(data, over.Get());
        }
    }
}

}  // namespace engine
