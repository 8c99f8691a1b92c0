/*
 * Gives each object a slot in the process-wide handle table, takes it back, and builds the error
 * for an empty reference. The constructor reuses a freed slot or appends one; Invalidate empties
 * the slot and raises its generation, so older handles stop matching before the index is reused.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Assert.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
[[noreturn]] void ThrowMissing(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string n = status == 0 && name ? name.get() : type.name();
    // "engine::Entity" is reported as "Entity"; the prefix is 8 characters long.
    if (n.rfind("engine::", 0) == 0) n = n.substr(8);
    throw MissingReferenceError("a reference to a " + n + " is not set or its object was destroyed");
}
}  // namespace detail

Object::Object() {
    auto& t = detail::ObjectTable::Get();
    if (!t.freeList.empty()) {
        index_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index_ = uint32_t(t.slots.size());
        t.slots.push_back({});
    }
    detail::Slot& s = t.slots[index_];
    ENGINE_ASSERT(!s.ptr, "a free handle slot still holds an object");
    s.ptr = this;
    gen_ = s.gen;
}

Object::~Object() { Invalidate(); }

void Object::Invalidate() {
    // Already invalidated: the destructor can follow an earlier call without freeing the slot
    // twice.
    if (index_ == 0) return;
    auto& t = detail::ObjectTable::Get();
    detail::Slot& s = t.slots[index_];
    ENGINE_ASSERT(s.ptr == this, "an object's handle slot holds another object");
    if (s.ptr == this) {
        s.ptr = nullptr;
        ++s.gen;
        // After 4294967295 the counter wraps to 0 and moves on to 1, the value a new slot starts
        // with.
        if (s.gen == 0) s.gen = 1;
        t.freeList.push_back(index_);
    }
    index_ = 0;
}

void ReportListenerError(const char* what) { Log::Errorf("Error in an event listener: {}", what); }

}  // namespace engine
