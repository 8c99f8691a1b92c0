/*
 * Turns a class's Reflect body into a TypeInfo that the scene data can use by name. The first call
 * of StaticType runs RegisterClass, which adds the TypeInfo to the registry, sets its factory,
 * fills the hooks of a Behaviour and passes a ClassBuilder to T::Reflect. The builder hides typed
 * member pointers behind FieldAccess objects and methods behind callables taking a Value. REGISTER
 * makes that first call during static initialization, unless a derived class's Base call got there
 * earlier.
 */
#pragma once
// Registration of classes for the scene data, for the source file that says REGISTER(T): the
// builders' members, the hook table and the field accessors. Needs no JSON reader.
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/reflect/FieldKinds.h"
#include "engine/reflect/Hooks.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

// The void* is cast straight to C without any adjustment, so it must hold the address of the C
// part of the object. This matters for fields taken over by Base, where C is still the base class.
template <class C, class M>
class MemberField final : public FieldAccess {
public:
    explicit MemberField(M C::*m) : m_(m) {}
    void Load(void* obj, const nlohmann::json& j, LoadContext& ctx) const override {
        FieldTraits<M>::Load(static_cast<C*>(obj)->*m_, j, ctx);
    }
    void Clone(void* dst, const void* src, CloneContext& ctx) const override {
        // Traits with their own Clone receive the context, which can remap handles into the copied
        // tree; other types are simply assigned.
        if constexpr (HasTraitsClone<M>)
            FieldTraits<M>::Clone(static_cast<C*>(dst)->*m_, static_cast<const C*>(src)->*m_, ctx);
        else
            static_cast<C*>(dst)->*m_ = static_cast<const C*>(src)->*m_;
    }
    void Save(const void* obj, nlohmann::json& j) const override {
        FieldTraits<M>::Save(static_cast<const C*>(obj)->*m_, j);
    }
    std::string TypeName() const override { return FieldTraits<M>::Name(); }

private:
    M C::*m_;
};

template <class C, class M>
class PropertyField final : public FieldAccess {
public:
    PropertyField(M (C::*get)() const, void (C::*set)(M)) : get_(get), set_(set) {}
    void Load(void* obj, const nlohmann::json& j, LoadContext& ctx) const override {
        // Loading starts from the current value, so whatever the JSON leaves alone is kept. If a
        // Vector3 property holds (1, 2, 3) and the read fails, the setter still runs, with (1, 2,
        // 3). M may be a const reference, so the local needs the bare type.
        std::remove_cvref_t<M> v = (static_cast<C*>(obj)->*get_)();
        FieldTraits<std::remove_cvref_t<M>>::Load(v, j, ctx);
        (static_cast<C*>(obj)->*set_)(v);
    }
    // Going through the setter lets the copy do whatever work the class ties to a change of value.
    void Clone(void* dst, const void* src, CloneContext&) const override {
        (static_cast<C*>(dst)->*set_)((static_cast<const C*>(src)->*get_)());
    }
    void Save(const void* obj, nlohmann::json& j) const override {
        FieldTraits<std::remove_cvref_t<M>>::Save((static_cast<const C*>(obj)->*get_)(), j);
    }
    std::string TypeName() const override { return FieldTraits<std::remove_cvref_t<M>>::Name(); }

private:
    M (C::*get_)() const;
    void (C::*set_)(M);
};

template <class C, class M>
class ReadOnlyField final : public FieldAccess {
public:
    explicit ReadOnlyField(M (C::*get)() const) : get_(get) {}
    void Load(void*, const nlohmann::json&, LoadContext& ctx) const override { ctx.Error("the field is read-only"); }
    // The object works it out itself, so a copy has nothing to take over.
    void Clone(void*, const void*, CloneContext&) const override {}
    void Save(const void* obj, nlohmann::json& j) const override {
        FieldTraits<std::remove_cvref_t<M>>::Save((static_cast<const C*>(obj)->*get_)(), j);
    }
    std::string TypeName() const override { return FieldTraits<std::remove_cvref_t<M>>::Name(); }

private:
    M (C::*get_)() const;
};

template <class S>
template <class M>
RecordBuilder<S>& RecordBuilder<S>::Field(const char* name, M S::*member) {
    fields_.push_back({name, std::make_shared<MemberField<S, M>>(member)});
    return *this;
}

template <class S>
    requires Record<S>
const std::vector<FieldInfo>& FieldTraits<S>::Fields() {
    // Built on the first call and then shared; the fields keep the order in which Reflect names
    // them.
    static const std::vector<FieldInfo> f = [] {
        std::vector<FieldInfo> v;
        RecordBuilder<S> b(v);
        S::Reflect(b);
        return v;
    }();
    return f;
}

namespace detail {
template <class A>
using ArgT = std::remove_cvref_t<A>;

template <class D>
struct IsAssetPtr : std::false_type {};
template <class A>
    requires AssetType<A>
struct IsAssetPtr<std::shared_ptr<A>> : std::true_type {};

template <class A>
constexpr ArgKind ArgKindOf() {
    using D = ArgT<A>;
    // bool must come first, because it also counts as an integral type. Pointers and Ref types end
    // in the last branch, and so does an unsupported type, which ArgFrom then rejects.
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::String;
    else if constexpr (IsAssetPtr<D>::value) return ArgKind::String;  // the asset's path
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
    else if constexpr (IsAssetPtr<D>::value) {
        // Scene data names an asset argument by its path; an empty path passes no asset.
        std::string path = ValueAsString(v);
        return path.empty() ? D{} : D::element_type::LoadAsset(path);
    } else if constexpr (std::is_pointer_v<D>) {
        return RefConvert<std::remove_pointer_t<D>>(ValueAsObject(v));
    } else if constexpr (IsRef<D>::value) {
        return D(RefConvert<typename IsRef<D>::Target>(ValueAsObject(v)));
    } else {
        // The condition depends on D so that it fails only when this branch is instantiated.
        static_assert(sizeof(D) == 0, "unsupported operation argument type");
    }
}
}  // namespace detail

template <class T>
template <class M>
ClassBuilder<T>& ClassBuilder<T>::Field(const char* name, M T::*member) {
    // The accessor is shared because Base copies FieldInfo entries into derived classes; it holds
    // nothing but the member pointer.
    ti_.fields.push_back({name, std::make_shared<MemberField<T, M>>(member)});
    return *this;
}

template <class T>
template <class M>
ClassBuilder<T>& ClassBuilder<T>::Property(const char* name, M (T::*get)() const, void (T::*set)(M)) {
    ti_.fields.push_back({name, std::make_shared<PropertyField<T, M>>(get, set)});
    return *this;
}

template <class T>
template <class M>
ClassBuilder<T>& ClassBuilder<T>::ReadOnly(const char* name, M (T::*get)() const) {
    ti_.fields.push_back({name, std::make_shared<ReadOnlyField<T, M>>(get)});
    return *this;
}

template <class T>
template <class R, class... A>
ClassBuilder<T>& ClassBuilder<T>::Op(const char* name, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    static_assert(std::is_void_v<R> || std::is_same_v<R, Routine> || std::is_same_v<R, bool>,
                  "operations return nothing, a bool or a Routine");
    OpInfo op;
    op.name = name;
    op.routine = std::is_same_v<R, Routine>;
    if constexpr (sizeof...(A) == 1) op.arg = detail::ArgKindOf<A...>();
    std::string opName = name;
    // The callable outlives this call, so it keeps its own copy of the name. A Routine is handed
    // to StartRoutine under that name, a bool result is dropped, and v is ignored when the method
    // has no parameter.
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
    // An entry of the same name is replaced, so an operation declared after Base overrides the
    // inherited one.
    ti_.ops[op.name] = std::move(op);
    return *this;
}

template <class T>
template <class R, class... A>
ClassBuilder<T>& ClassBuilder<T>::Op(const char* name, R (T::*fn)(A...) const) {
    return Op(name, reinterpret_cast<R (T::*)(A...)>(fn));
}

template <class T>
template <class B>
ClassBuilder<T>& ClassBuilder<T>::Base() {
    // This registers B first if that has not happened yet, so its lists are complete before they
    // are copied, whichever source file is initialized first.
    const TypeInfo& b = B::StaticType();
    ti_.base = &b;
    // Base fields go in front: own field c with base fields a and b gives a, b, c. For operations,
    // emplace leaves an existing name alone, so the class's own version wins even when Base is
    // called last.
    ti_.fields.insert(ti_.fields.begin(), b.fields.begin(), b.fields.end());
    for (auto& [k, v] : b.ops) ti_.ops.emplace(k, v);
    return *this;
}

template <class T>
const TypeInfo& RegisterClass(const char* name) {
    TypeInfo& ti = Registry::Add(name);
    // Abstract classes and those without a default constructor are registered but get no factory
    // here.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        ti.create = []() -> Component* { return new T(); };
    ti.isBehaviour = std::is_base_of_v<Behaviour, T>;
    if constexpr (std::is_base_of_v<Behaviour, T>) HookAccess::Fill<T>(ti);
    ClassBuilder<T> b(ti);
    // StaticType is still initializing its static at this point, so Reflect must not call
    // T::StaticType for the same class.
    T::Reflect(b);
    return ti;
}

}  // namespace engine

// In the class's source file: registers it under its own name, or under a name that is
// not a C++ identifier.
#define REGISTER_AS(T, NAME)                                                            \
    const ::engine::TypeInfo& T::StaticType() {                                         \
        static const ::engine::TypeInfo& ti = ::engine::RegisterClass<T>(NAME);         \
        return ti;                                                                      \
    }                                                                                   \
    [[maybe_unused]] static const ::engine::TypeInfo& engine_registered_##T = T::StaticType()
// T must be a plain name without `::`, as it is pasted into engine_registered_T.
#define REGISTER(T) REGISTER_AS(T, #T)
