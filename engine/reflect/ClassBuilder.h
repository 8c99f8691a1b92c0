#pragma once
// Registration of classes for the scene data: fields by name and operations callable by name.
#include <nlohmann/json.hpp>

#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

template <class T>
class ClassBuilder;

// Hooks are found at compile time; the friend declaration in REFLECT lets private hooks count.
struct HookAccess {
#define ENGINE_HOOK0(H) \
    template <class T> static constexpr bool Has##H = requires(T& t) { t.H(); };
#define ENGINE_HOOK1(H, A) \
    template <class T> static constexpr bool Has##H = requires(T& t, A a) { t.H(a); };
#include "engine/reflect/Hooks.inc"
#undef ENGINE_HOOK0
#undef ENGINE_HOOK1

    template <class T>
    static void Fill(TypeInfo& ti) {
#define ENGINE_HOOK0(H)                                                                    \
    if constexpr (Has##H<T>) {                                                             \
        ti.hooks[int(Hook::H)] = [](Behaviour* b, void*) { static_cast<T*>(b)->H(); };     \
        ti.hookMask |= uint64_t(1) << int(Hook::H);                                        \
    }
#define ENGINE_HOOK1(H, A)                                                                 \
    if constexpr (Has##H<T>) {                                                             \
        ti.hooks[int(Hook::H)] = [](Behaviour* b, void* a) {                               \
            static_cast<T*>(b)->H(*static_cast<std::remove_reference_t<A>*>(a));           \
        };                                                                                 \
        ti.hookMask |= uint64_t(1) << int(Hook::H);                                        \
    }
#include "engine/reflect/Hooks.inc"
#undef ENGINE_HOOK0
#undef ENGINE_HOOK1
        if constexpr (HasUpdate<T>) ti.frame[int(Hook::Update)] = [](Behaviour* b) { static_cast<T*>(b)->Update(); };
        if constexpr (HasLateUpdate<T>)
            ti.frame[int(Hook::LateUpdate)] = [](Behaviour* b) { static_cast<T*>(b)->LateUpdate(); };
        if constexpr (HasFixedUpdate<T>)
            ti.frame[int(Hook::FixedUpdate)] = [](Behaviour* b) { static_cast<T*>(b)->FixedUpdate(); };
        if constexpr (HasOnGUI<T>) ti.frame[int(Hook::OnGUI)] = [](Behaviour* b) { static_cast<T*>(b)->OnGUI(); };
    }
};

namespace detail {
template <class A>
using ArgT = std::remove_cvref_t<A>;

template <class A>
constexpr ArgKind ArgKindOf() {
    using D = ArgT<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::String;
    else return ArgKind::Object;
}

template <class A>
ArgT<A> ArgFrom(const Value& v) {
    using D = ArgT<A>;
    if constexpr (std::is_same_v<D, bool>) return ValueAsBool(v);
    else if constexpr (std::is_enum_v<D>) return D(ValueAsInt(v));
    else if constexpr (std::is_integral_v<D>) return D(ValueAsInt(v));
    else if constexpr (std::is_floating_point_v<D>) return D(ValueAsFloat(v));
    else if constexpr (std::is_same_v<D, std::string>) return ValueAsString(v);
    else if constexpr (std::is_pointer_v<D>) {
        return RefConvert<std::remove_pointer_t<D>>(ValueAsObject(v));
    } else if constexpr (IsRef<D>::value) {
        return D(RefConvert<typename IsRef<D>::Target>(ValueAsObject(v)));
    } else {
        static_assert(sizeof(D) == 0, "unsupported operation argument type");
    }
}
}  // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(TypeInfo& ti) : ti_(ti) {}

    template <class M>
    ClassBuilder& Field(const char* name, M T::*member) {
        ti_.fields.push_back({name, std::make_shared<MemberField<T, M>>(member)});
        return *this;
    }
    // A field stored elsewhere than a plain member (read and write through the class).
    template <class M>
    ClassBuilder& Property(const char* name, M (T::*get)() const, void (T::*set)(M)) {
        ti_.fields.push_back({name, std::make_shared<PropertyField<T, M>>(get, set)});
        return *this;
    }

    template <class R, class... A>
    ClassBuilder& Op(const char* name, R (T::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        static_assert(std::is_void_v<R> || std::is_same_v<R, Routine> || std::is_same_v<R, bool>,
                      "operations return nothing, a bool or a Routine");
        OpInfo op;
        op.name = name;
        op.routine = std::is_same_v<R, Routine>;
        if constexpr (sizeof...(A) == 1) op.arg = detail::ArgKindOf<A...>();
        std::string opName = name;
        op.call = [fn, opName](Object* o, const Value& v) {
            T* self = static_cast<T*>(o);
            if constexpr (std::is_same_v<R, Routine>) {
                if constexpr (sizeof...(A) == 0) self->StartRoutine((self->*fn)(), opName);
                else self->StartRoutine((self->*fn)(detail::ArgFrom<A...>(v)), opName);
            } else {
                if constexpr (sizeof...(A) == 0) (self->*fn)();
                else (self->*fn)(detail::ArgFrom<A...>(v));
            }
        };
        ti_.ops[op.name] = std::move(op);
        return *this;
    }
    template <class R, class... A>
    ClassBuilder& Op(const char* name, R (T::*fn)(A...) const) {
        return Op(name, reinterpret_cast<R (T::*)(A...)>(fn));
    }

    // Fields and operations of a registered base class.
    template <class B>
    ClassBuilder& Base() {
        const TypeInfo& b = B::StaticType();
        ti_.base = &b;
        ti_.fields.insert(ti_.fields.begin(), b.fields.begin(), b.fields.end());
        for (auto& [k, v] : b.ops) ti_.ops.emplace(k, v);
        return *this;
    }

private:
    TypeInfo& ti_;
};

template <class T>
const TypeInfo& RegisterClass(const char* name) {
    TypeInfo& ti = Registry::Add(name);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        ti.create = []() -> Component* { return new T(); };
    ti.isBehaviour = std::is_base_of_v<Behaviour, T>;
    if constexpr (std::is_base_of_v<Behaviour, T>) HookAccess::Fill<T>(ti);
    ClassBuilder<T> b(ti);
    T::Reflect(b);
    return ti;
}

}  // namespace engine

// Inside a class: names it for the registry and opens its field list.
//   struct PosSave : Behaviour { float x = 0; REFLECT(PosSave) { c.FIELD(x); } };
#define REFLECT(T)                                \
public:                                           \
    using Self = T;                               \
    friend struct ::engine::HookAccess;           \
    static const ::engine::TypeInfo& StaticType(); \
    static void Reflect([[maybe_unused]] ::engine::ClassBuilder<T>& c)

#define FIELD(m) Field(#m, &Self::m)
#define OP(m) Op(#m, &Self::m)

// In the class's source file: registers it under its own name, or under a name that is
// not a C++ identifier.
#define REGISTER_AS(T, NAME)                                                            \
    const ::engine::TypeInfo& T::StaticType() {                                         \
        static const ::engine::TypeInfo& ti = ::engine::RegisterClass<T>(NAME);         \
        return ti;                                                                      \
    }                                                                                   \
    [[maybe_unused]] static const ::engine::TypeInfo& engine_registered_##T = T::StaticType()
#define REGISTER(T) REGISTER_AS(T, #T)
