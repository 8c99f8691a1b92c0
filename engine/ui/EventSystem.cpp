/*
 * Keeps one event system in charge of a world's input, holds the selection and ranks what
 * raycasters find under a pointer. The world's UiSystem lists the enabled event systems and the
 * front one is current; Update does nothing on the others. Each frame the current one updates its
 * enabled modules, picks one and lets it process input. RaycastAll gathers hits from the
 * raycasters in the same UiSystem and sorts them with RaycastComparer.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/reflect/Register.h"
#include "engine/render/Camera.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/Raycasters.h"
#include "engine/ui/UiSystem.h"

namespace engine {

REGISTER(EventSystem);

EventSystem* EventSystem::Current() {
    auto* ui = World::Current().Find<UiSystem>();
    return ui && !ui->eventSystems.empty() ? ui->eventSystems.front() : nullptr;
}

void EventSystem::SetCurrent(EventSystem* es) {
    if (!es || !es->IsActiveAndEnabled()) return;
    auto& list = es->entity().world().Get<UiSystem>().eventSystems;
    // Removing it first keeps the list free of duplicates when it moves to the front.
    UiSystem::Remove(list, es);
    list.insert(list.begin(), es);
}

void EventSystem::OnEnable() { UiSystem::Add(entity().world().Get<UiSystem>().eventSystems, this); }

void EventSystem::OnDisable() {
    // The module is told before the reference is dropped, so it still gets its deactivation call.
    if (BaseInputModule* m = current_.Get()) m->DeactivateModule();
    current_.Reset();
    UiSystem::Remove(entity().world().Get<UiSystem>().eventSystems, this);
}

void EventSystem::Start() { UpdateModules(); }

BaseInputModule* EventSystem::CurrentInputModule() const { return current_.Get(); }

void EventSystem::UpdateModules() {
    BaseInputModule* pick = nullptr;
    if (IsActiveAndEnabled())
        for (BaseInputModule* m : GetComponents<BaseInputModule>())
            if (m->IsActiveAndEnabled() && m->IsModuleSupported()) {
                pick = m;
                break;
            }
    BaseInputModule* old = current_.Get();
    // An unchanged pick returns here, so a module is not deactivated and activated again every
    // frame. On a change the old one is shut down before the new one starts.
    if (old == pick) return;
    if (old) old->DeactivateModule();
    current_ = pick;
    if (pick) pick->ActivateModule();
}

void EventSystem::Update() {
    if (Current() != this) return;
    // Modules that are not current are updated too, and before the pick, so a change in their
    // state can count in this same frame.
    for (BaseInputModule* m : GetComponents<BaseInputModule>())
        if (m->IsActiveAndEnabled()) m->UpdateModule();
    UpdateModules();
    if (BaseInputModule* m = current_.Get()) m->Process();
}

void EventSystem::SetSelectedGameObject(Entity* selected, BaseEventData* data) {
    if (selecting_) {
        Log::Errorf("Attempting to select '{}' while already selecting an object", selected ? selected->Path() : "nothing");
        return;
    }
    if (selected_.Get() == selected) return;
    selecting_ = true;
    BaseEventData fallback(this);
    BaseEventData& d = data ? *data : fallback;
    // During deselect the old object is still the current selection; during select the new one
    // already is. Handlers that ask for the selection depend on this order.
    if (Entity* old = selected_.Get()) ExecuteEvents::Execute(old, d, Hook::OnDeselect);
    selected_ = selected;
    if (selected) ExecuteEvents::Execute(selected, d, Hook::OnSelect);
    selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* m = current_.Get();
    return m && m->IsPointerOverGameObject(pointerId);
}

bool EventSystem::RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
    BaseRaycaster* ma = a.module.Get();
    BaseRaycaster* mb = b.module.Get();
    // These rules apply only between two different raycasters. Camera depth counts only if both
    // have a camera, and a tie falls through to the next rule.
    if (ma && mb && ma != mb) {
        Camera* ca = ma->EventCamera();
        Camera* cb = mb->EventCamera();
        if (ca && cb && ca->depth != cb->depth) return ca->depth > cb->depth;
        if (ma->SortOrderPriority() != mb->SortOrderPriority()) return ma->SortOrderPriority() > mb->SortOrderPriority();
        if (ma->RenderOrderPriority() != mb->RenderOrderPriority())
            return ma->RenderOrderPriority() > mb->RenderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depths are comparable only under one root raycaster; otherwise distance decides, nearer
    // first, and then the order of finding.
    if (a.depth != b.depth && ma && mb && ma->RootRaycaster() == mb->RootRaycaster()) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

void EventSystem::RaycastAll(PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    auto* ui = entity().world().Find<UiSystem>();
    if (!ui) return;
    // Works on a copy of references, so the list may change or a raycaster may go away during the
    // loop.
    std::vector<Ref<BaseRaycaster>> casters(ui->raycasters.begin(), ui->raycasters.end());
    UiSystem::Cast cast(*ui);
    for (auto& r : casters)
        if (BaseRaycaster* c = r.Get(); c && c->IsActiveAndEnabled()) c->Raycast(data, results);
    // The order mixes rules that apply only to some pairs, so it need not be transitive: an
    // insertion sort gives a stable answer where a library sort may not.
    for (size_t i = 1; i < results.size(); ++i) {
        // Moves each result forward past those it beats. Within one canvas, depths 1, 3, 2 become
        // 3, 1, 2 and then 3, 2, 1.
        RaycastResult x = results[i];
        size_t j = i;
        while (j > 0 && RaycastComparer(x, results[j - 1])) {
            results[j] = results[j - 1];
            --j;
        }
        results[j] = x;
    }
}

}  // namespace engine
