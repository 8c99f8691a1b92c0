/*
 * Works out at compile time which hooks a class T has and writes a caller for each into its
 * TypeInfo. Hooks.inc is expanded three times with ENGINE_HOOK0 and ENGINE_HOOK1 defined anew: for
 * the name probes, for the Has and Misshapen tests, and for the body of Fill. Fill stops the build
 * on a misshapen hook, otherwise stores a lambda in ti.hooks and sets the matching bit in
 * ti.hookMask. The macros are undefined after each pass so that the next can give them another
 * body.
 */
#pragma once
// Finds a class's hooks at compile time (engine/reflect/Hooks.inc lists them with their
// argument). A member named like a hook but shaped otherwise would silently never be called, so
// it is a compile error, unless the class marks it with NOT_A_HOOK(Name) (engine/reflect/Reflect.h)
// as an operation reached by name only.
#include <cstdint>
#include <type_traits>

#include "engine/reflect/TypeInfo.h"

namespace engine {

class Collider;
class Collision;
class ControllerColliderHit;
class PointerEventData;
class BaseEventData;
class Camera;

namespace detail::hookname {
// A class derived from T and from a class with a member H finds H ambiguously exactly when T
// has a member of that name, whatever its signature or access.
#define ENGINE_HOOK_NAME(H)                                                                   \
    struct Probe_##H {                                                                        \
        int H;                                                                                \
    };                                                                                        \
    template <class T>                                                                        \
    struct Mix_##H : T, Probe_##H {};                                                         \
    template <class T>                                                                        \
    concept Open_##H = !requires { &Mix_##H<T>::H; };                                         \
    template <class T>                                                                        \
    concept Sealed_##H = requires { &T::H; };                                                 \
    template <class T>                                                                        \
    concept Named_##H = (std::is_final_v<T> && Sealed_##H<T>) || (!std::is_final_v<T> && Open_##H<T>);
// Only the name counts in this pass, so ENGINE_HOOK1 drops its argument type. If T has `void
// Update(int)`, Mix_Update<T> finds Update both in T and in the probe, the address is ambiguous
// and Open_Update holds. A final class cannot be a base of Mix, so Named takes &T::Update directly
// for it.
#define ENGINE_HOOK0(H) ENGINE_HOOK_NAME(H)
#define ENGINE_HOOK1(H, A) ENGINE_HOOK_NAME(H)
#include "engine/reflect/Hooks.inc"
#undef ENGINE_HOOK0
#undef ENGINE_HOOK1
#undef ENGINE_HOOK_NAME
}  // namespace detail::hookname

// The friend declaration in REFLECT lets private hooks count.
struct HookAccess {
// Has asks whether the call compiles, so an inherited hook counts too. `void Update(int)` gives
// Named true and Has false, hence Misshapen; NOT_A_HOOK(Update) declares the type
// engine_not_a_hook_Update, which turns Misshapen false again.
#define ENGINE_HOOK0(H)                                                                        \
    template <class T>                                                                         \
    static constexpr bool Has##H = requires(T& t) { t.H(); };                                  \
    template <class T>                                                                         \
    static constexpr bool Misshapen##H =                                                       \
        detail::hookname::Named_##H<T> && !Has##H<T> && !requires { typename T::engine_not_a_hook_##H; };
// The call is tried with an lvalue of type A, so a method without a parameter does not match and
// is misshapen unless marked.
#define ENGINE_HOOK1(H, A)                                                                     \
    template <class T>                                                                         \
    static constexpr bool Has##H = requires(T& t, A a) { t.H(a); };                            \
    template <class T>                                                                         \
    static constexpr bool Misshapen##H =                                                       \
        detail::hookname::Named_##H<T> && !Has##H<T> && !requires { typename T::engine_not_a_hook_##H; };
#include "engine/reflect/Hooks.inc"
#undef ENGINE_HOOK0
#undef ENGINE_HOOK1

    template <class T>
    static void Fill(TypeInfo& ti) {
// The lambdas capture nothing, so they convert to plain function pointers with T fixed inside; b
// must really be a T. The bit number is the Hook value: value 3 sets mask 8. The shift starts from
// a 64-bit one because an int has no bits above 31.
#define ENGINE_HOOK0(H)                                                                                     \
    static_assert(!Misshapen##H<T>, "a member named like the hook " #H " is not the hook `void " #H          \
                                    "()`: give it that signature, or mark it NOT_A_HOOK(" #H                \
                                    ") in the class when it is an operation reached by name only");        \
    if constexpr (Has##H<T>) {                                                                              \
        ti.hooks[int(Hook::H)] = [](Behaviour* b, void*) { static_cast<T*>(b)->H(); };                      \
        ti.hookMask |= uint64_t(1) << int(Hook::H);                                                         \
    }
// The argument travels as void*, so the caller must pass the address of a live object of the type
// A names. There are no pointers to references, hence remove_reference_t.
#define ENGINE_HOOK1(H, A)                                                                                  \
    static_assert(!Misshapen##H<T>, "a member named like the hook " #H " is not the hook `void " #H "(" #A  \
                                    ")`: give it that signature, or mark it NOT_A_HOOK(" #H                 \
                                    ") in the class when it is an operation reached by name only");        \
    if constexpr (Has##H<T>) {                                                                              \
        ti.hooks[int(Hook::H)] = [](Behaviour* b, void* a) {                                                \
            static_cast<T*>(b)->H(*static_cast<std::remove_reference_t<A>*>(a));                            \
        };                                                                                                  \
        ti.hookMask |= uint64_t(1) << int(Hook::H);                                                         \
    }
#include "engine/reflect/Hooks.inc"
#undef ENGINE_HOOK0
#undef ENGINE_HOOK1
        // These four hooks get a second entry in ti.frame, whose functions take the object alone,
        // without an argument pointer.
        if constexpr (HasUpdate<T>) ti.frame[int(Hook::Update)] = [](Behaviour* b) { static_cast<T*>(b)->Update(); };
        if constexpr (HasLateUpdate<T>)
            ti.frame[int(Hook::LateUpdate)] = [](Behaviour* b) { static_cast<T*>(b)->LateUpdate(); };
        if constexpr (HasFixedUpdate<T>)
            ti.frame[int(Hook::FixedUpdate)] = [](Behaviour* b) { static_cast<T*>(b)->FixedUpdate(); };
        if constexpr (HasOnGUI<T>) ti.frame[int(Hook::OnGUI)] = [](Behaviour* b) { static_cast<T*>(b)->OnGUI(); };
    }
};

}  // namespace engine
