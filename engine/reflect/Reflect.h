#pragma once
// What a class header needs to say what the scene data can see: REFLECT, RECORD, FIELD, OP and
// NOT_A_HOOK, without the JSON reader. The bodies of REFLECT and RECORD only call the builders;
// REGISTER(T) in the class's source file instantiates them there, once per class.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/reflect/FieldKinds.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

struct HookAccess;

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(TypeInfo& ti) : ti_(ti) {}

    template <class M>
    ClassBuilder& Field(const char* name, M T::*member);
    // A field stored elsewhere than a plain member (read and write through the class).
    template <class M>
    ClassBuilder& Property(const char* name, M (T::*get)() const, void (T::*set)(M));
    // A field the scene data can read but not set: loading one is an error line.
    template <class M>
    ClassBuilder& ReadOnly(const char* name, M (T::*get)() const);

    template <class R, class... A>
    ClassBuilder& Op(const char* name, R (T::*fn)(A...));
    template <class R, class... A>
    ClassBuilder& Op(const char* name, R (T::*fn)(A...) const);

    // Fields and operations of a registered base class.
    template <class B>
    ClassBuilder& Base();

private:
    TypeInfo& ti_;
};

template <class S>
class RecordBuilder {
public:
    explicit RecordBuilder(std::vector<FieldInfo>& f) : fields_(f) {}
    template <class M>
    RecordBuilder& Field(const char* name, M S::*member);

private:
    std::vector<FieldInfo>& fields_;
};

}  // namespace engine

// Inside a class: names it for the registry and opens its field list.
//   struct PosSave : Behaviour { float x = 0; REFLECT(PosSave) { c.FIELD(x); } };
#define REFLECT(T)                                 \
public:                                            \
    using Self [[maybe_unused]] = T;               \
    friend struct ::engine::HookAccess;            \
    static const ::engine::TypeInfo& StaticType(); \
    static void Reflect([[maybe_unused]] ::engine::ClassBuilder<T>& c)

#define FIELD(m) Field(#m, &Self::m)
#define OP(m) Op(#m, &Self::m)

// Gives a record its field list: `struct Waypoint { Ref<Entity> gameObject; RECORD(Waypoint) { c.FIELD(gameObject); } };`
#define RECORD(T)                    \
    using Self [[maybe_unused]] = T; \
    static void Reflect([[maybe_unused]] ::engine::RecordBuilder<T>& c)

// Inside a class: says that a member named like an engine hook (engine/reflect/Hooks.inc) but
// shaped otherwise is on purpose an operation reached by name only, never called as the hook.
//   void OnPointerEnter();  NOT_A_HOOK(OnPointerEnter);
#define NOT_A_HOOK(H) using engine_not_a_hook_##H = void

// The builders' members need no JSON reader either, so REGISTER works wherever REFLECT does.
#include "engine/reflect/Register.h"
