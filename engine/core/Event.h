#pragma once
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

void ReportListenerError(const char* what);

// A multicast callback list. Listeners are added and removed by identity; adding or removing
// while raising is safe; listeners owned by a destroyed object are never called.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    uint64_t Add(Fn fn, Object* owner = nullptr) { return AddKeyed(std::move(fn), owner, {}); }
    template <class T>
    uint64_t Add(T* obj, void (T::*method)(Args...)) {
        return AddKeyed([obj, method](Args... a) { (obj->*method)(a...); }, ObjectOf(obj), KeyOf(obj, method));
    }
    void Remove(uint64_t id) {
        for (auto& l : listeners_)
            if (l.id == id) l.removed = true;
        Compact();
    }
    template <class T>
    void Remove(T* obj, void (T::*method)(Args...)) {
        std::string key = KeyOf(obj, method);
        for (auto& l : listeners_)
            if (!l.removed && l.key == key) {
                l.removed = true;  // one registration per remove, like the usual -=
                break;
            }
        Compact();
    }
    void Raise(Args... args) {
        ++raising_;
        const size_t n = listeners_.size();  // listeners added while raising wait for the next raise
        for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
            if (listeners_[i].removed) continue;
            if (!listeners_[i].owner.IsNull() && !listeners_[i].owner.Get()) continue;
            Fn fn = listeners_[i].fn;  // the list may grow while it runs
            try {
                fn(args...);
            } catch (const std::exception& e) {
                ReportListenerError(e.what());
            }
        }
        --raising_;
        Compact();
    }
    void Clear() {
        for (auto& l : listeners_) l.removed = true;
        Compact();
    }
    int Count() const {
        int n = 0;
        for (auto& l : listeners_)
            if (!l.removed && (l.owner.IsNull() || l.owner.Get())) ++n;
        return n;
    }
    // Registrations held, those of destroyed owners included: a listener that never removes
    // itself shows here.
    int Entries() const { return int(listeners_.size()); }

private:
    struct Listener {
        uint64_t id;
        Fn fn;
        ObjectHandle owner;
        std::string key;
        bool removed = false;
    };
    uint64_t AddKeyed(Fn fn, Object* owner, std::string key) {
        uint64_t id = ++nextId_;
        listeners_.push_back({id, std::move(fn), owner ? owner->Handle() : ObjectHandle{}, std::move(key)});
        return id;
    }
    template <class T>
    static Object* ObjectOf(T* obj) {
        if constexpr (std::is_base_of_v<Object, T>) return obj;
        else return nullptr;
    }
    template <class T, class M>
    static std::string KeyOf(T* obj, M method) {
        std::string k(sizeof(obj) + sizeof(method), '\0');
        std::memcpy(k.data(), &obj, sizeof(obj));
        std::memcpy(k.data() + sizeof(obj), &method, sizeof(method));
        return k;
    }
    void Compact() {
        if (raising_) return;
        std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
    }
    std::vector<Listener> listeners_;
    uint64_t nextId_ = 0;
    int raising_ = 0;
};

}  // namespace engine
