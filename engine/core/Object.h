#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Object;

// Thrown when app code dereferences an empty handle or reads a list past its end.
// Hook, message, routine and event dispatchers catch it, log one line and end only that call.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
struct Slot {
    Object* ptr = nullptr;
    uint32_t gen = 1;
};
// Process-wide table of live objects. A handle is (index, generation); a destroyed object's
// slot gets a new generation, so stale handles read empty instead of dangling.
struct ObjectTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    std::vector<uint32_t> freeList;
    static ObjectTable& Get() {
        static ObjectTable t;
        return t;
    }
};
[[noreturn]] void ThrowMissing(const std::type_info& type);
}  // namespace detail

// An untyped weak handle to any engine object.
struct ObjectHandle {
    uint32_t index = 0;
    uint32_t gen = 0;
    Object* Get() const noexcept {
        auto& slots = detail::ObjectTable::Get().slots;
        if (index == 0 || index >= slots.size()) return nullptr;
        const detail::Slot& s = slots[index];
        return s.gen == gen ? s.ptr : nullptr;
    }
    bool IsNull() const { return index == 0; }
    bool operator==(const ObjectHandle&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle Handle() const { return {index_, gen_}; }
    uint32_t InstanceId() const { return index_; }
    // True once Destroy was asked for; the object goes at the end of the frame.
    bool IsDestroying() const { return destroying_; }
    virtual std::string DebugName() const = 0;

protected:
    // Makes every handle to this object read empty from now on.
    void Invalidate();
    bool destroying_ = false;

private:
    friend class World;
    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

// A weak, checked reference. A destroyed target reads as empty; dereferencing an
// empty reference throws MissingReferenceError.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) h_ = p->Handle();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : h_(o.Handle()) {}

    // Only for handles whose target is known to be a T.
    static Ref FromHandle(ObjectHandle h) {
        Ref r;
        r.h_ = h;
        return r;
    }

    T* Get() const noexcept { return static_cast<T*>(h_.Get()); }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = Get();
        if (!p) detail::ThrowMissing(typeid(T));
        return *p;
    }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    // Was ever assigned, even if its target is gone since.
    bool IsAssigned() const { return !h_.IsNull(); }
    ObjectHandle Handle() const { return h_; }
    void Reset() { h_ = {}; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    ObjectHandle h_;
};

// A list whose reads by index are bounds-checked like handles.
template <class T>
class List : public std::vector<T> {
public:
    using std::vector<T>::vector;
    T& operator[](size_t i) {
        if (i >= this->size()) ThrowIndex(i);
        return std::vector<T>::operator[](i);
    }
    const T& operator[](size_t i) const {
        if (i >= this->size()) ThrowIndex(i);
        return std::vector<T>::operator[](i);
    }
    int Count() const { return int(this->size()); }

private:
    [[noreturn]] void ThrowIndex(size_t i) const {
        throw MissingReferenceError("index " + std::to_string(i) + " is out of range of a list of " +
                                    std::to_string(this->size()));
    }
};

}  // namespace engine
