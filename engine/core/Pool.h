#pragma once
// A process-wide keep-and-reuse store of components whose objects sleep (inactive) while pooled.
// It outlives scenes: an entry whose object died with its scene reads empty and is dropped.
#include <cstddef>
#include <vector>

#include "engine/core/Entity.h"

namespace engine {

template <class T>
class ComponentPool {
public:
    // The component last put back whose object is still alive, its object left inactive for the
    // caller to set up and activate; null when none is left.
    T* Take() {
        while (!items_.empty()) {
            Ref<T> r = items_.back();
            items_.pop_back();
            if (T* t = r.Get(); t && !t->IsDestroying() && !t->entity().IsDestroying()) return t;
        }
        return nullptr;
    }
    // The entry put back last that is alive and satisfies `match`, taken out of the store; the
    // others stay. Dead entries are dropped on the way.
    template <class Pred>
    T* TakeIf(Pred&& match) {
        for (size_t i = items_.size(); i-- > 0;) {
            T* t = items_[i].Get();
            if (!t || t->IsDestroying() || t->entity().IsDestroying()) {
                items_.erase(items_.begin() + std::ptrdiff_t(i));
                continue;
            }
            if (!match(t)) continue;
            items_.erase(items_.begin() + std::ptrdiff_t(i));
            return t;
        }
        return nullptr;
    }
    // Deactivates the object and keeps the component for a later Take.
    void Put(T* t) {
        if (!t || t->IsDestroying()) return;
        t->entity().SetActive(false);
        for (const Ref<T>& r : items_)
            if (r.Get() == t) return;
        items_.push_back(Ref<T>(t));
    }
    // Live entries; dead ones are dropped on the way.
    int Count() {
        std::erase_if(items_, [](const Ref<T>& r) { return !r || r->IsDestroying() || r->entity().IsDestroying(); });
        return int(items_.size());
    }
    void Clear() { items_.clear(); }

private:
    std::vector<Ref<T>> items_;
};

}  // namespace engine
