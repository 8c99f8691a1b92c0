#pragma once
// How each kind of field is read from scene data, copied into clones and written back.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

class Entity;
class Component;
class Transform;
class Collider;
class Collision;
class ControllerColliderHit;
class PointerEventData;
class BaseEventData;
class Camera;

template <class T>
struct FieldTraits;  // specialised per supported type

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

// Turns an object from the scene data into the kind a field holds: an entity stands for its
// transform or its first component of the type, a component for its entity or a sibling.
Entity* AsEntity(Object* o);
Object* AsObject(Entity* e);
Entity* EntityOf(Object* o);  // the entity itself, or a component's entity
Object* FirstComponentOf(Entity* e, bool (*match)(Object*));

template <class T>
T* RefConvert(Object* o) {
    if (!o) return nullptr;
    if (auto* t = dynamic_cast<T*>(o)) return t;
    if constexpr (std::is_same_v<T, Entity>) {
        return EntityOf(o);
    } else {
        Entity* e = EntityOf(o);
        if (!e) return nullptr;
        return static_cast<T*>(FirstComponentOf(e, [](Object* c) { return dynamic_cast<T*>(c) != nullptr; }));
    }
}

// --- plain values -------------------------------------------------------------------------

template <class T>
    requires(std::is_arithmetic_v<T>)
struct FieldTraits<T> {
    static void Load(T& v, const nlohmann::json& j, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean()) v = j.get<bool>();
            else if (j.is_number()) v = j.get<double>() != 0;
            else ctx.Error("expected a bool");
        } else {
            if (j.is_number()) v = static_cast<T>(j.get<double>());
            else if (j.is_boolean()) v = j.get<bool>() ? 1 : 0;
            else ctx.Error("expected a number");
        }
    }
    static void Save(const T& v, nlohmann::json& j) { j = v; }
    static std::string Name() {
        if constexpr (std::is_same_v<T, bool>) return "bool";
        else if constexpr (std::is_integral_v<T>) return "int";
        else return "float";
    }
};

template <>
struct FieldTraits<std::string> {
    static void Load(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_string()) v = j.get<std::string>();
        else if (j.is_null()) v.clear();
        else ctx.Error("expected a string");
    }
    static void Save(const std::string& v, nlohmann::json& j) { j = v; }
    static std::string Name() { return "string"; }
};

// Enums: a number, or a name when the enum's namespace defines `EnumNames(E)` returning
// a list of {name, value} pairs.
template <class E>
concept NamedEnum = requires(E e) { EnumNames(e); };

template <class E>
    requires(std::is_enum_v<E>)
struct FieldTraits<E> {
    static void Load(E& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int>());
            return;
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                auto s = j.get<std::string>();
                for (auto& [name, val] : EnumNames(E{}))
                    if (s == name) {
                        v = static_cast<E>(val);
                        return;
                    }
                ctx.Error("unknown value '" + s + "'");
                return;
            }
        }
        ctx.Error("expected an enum value");
    }
    static void Save(const E& v, nlohmann::json& j) {
        if constexpr (NamedEnum<E>) {
            for (auto& [name, val] : EnumNames(E{}))
                if (static_cast<int>(v) == static_cast<int>(val)) {
                    j = std::string(name);
                    return;
                }
        }
        j = static_cast<int>(v);
    }
    static std::string Name() { return "enum"; }
};

// --- references ---------------------------------------------------------------------------

template <class T>
struct FieldTraits<Ref<T>> {
    // {"ref": id} for an object of the same file, {"template": "Name"} for a template, or null.
    static void Load(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.Reset();
            return;
        }
        if (j.is_number_integer() || (j.is_object() && j.contains("ref"))) {
            int id = j.is_number_integer() ? j.get<int>() : j["ref"].is_number_integer() ? j["ref"].get<int>() : -1;
            Ref<T>* slot = &v;
            ctx.DeferRef(id, [slot](Object* o) {
                T* t = RefConvert<T>(o);
                *slot = t;
                return t != nullptr;
            });
            return;
        }
        if (j.is_object() && j.contains("template") && j["template"].is_string()) {
            Entity* root = ctx.Template(j["template"].get<std::string>());
            if (!root) return;
            T* t = RefConvert<T>(AsObject(root));
            if (!t) ctx.Error("the template has no " + Name());
            v = t;
            return;
        }
        ctx.Error("expected {\"ref\": id}, {\"template\": name} or null");
    }
    static void Clone(Ref<T>& dst, const Ref<T>& src, CloneContext& ctx) {
        dst = Ref<T>::FromHandle(ctx.Remap(src.Handle()));
    }
    static void Save(const Ref<T>& v, nlohmann::json& j) {
        if (Object* o = v.Get()) j = {{"ref", o->InstanceId()}, {"name", o->DebugName()}};
        else j = nullptr;
    }
    static std::string Name() { return "reference"; }
};

// --- lists --------------------------------------------------------------------------------

template <class V, class T>
struct ListTraits {
    static void Load(V& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.clear();
            return;
        }
        if (!j.is_array()) {
            ctx.Error("expected a list");
            return;
        }
        // sized before loading: deferred references point into the elements
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldTraits<T>::Load(v.std::template vector<T>::operator[](i), j[i], ctx);
    }
    static void Clone(V& dst, const V& src, CloneContext& ctx) {
        dst.clear();
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) {
            if constexpr (requires(T& a, const T& b, CloneContext& c) { FieldTraits<T>::Clone(a, b, c); })
                FieldTraits<T>::Clone(dst.std::template vector<T>::operator[](i), src.std::template vector<T>::operator[](i), ctx);
            else
                dst.std::template vector<T>::operator[](i) = src.std::template vector<T>::operator[](i);
        }
    }
    static void Save(const V& v, nlohmann::json& j) {
        j = nlohmann::json::array();
        for (const T& e : v) {
            nlohmann::json x;
            FieldTraits<T>::Save(e, x);
            j.push_back(std::move(x));
        }
    }
    static std::string Name() { return "list of " + FieldTraits<T>::Name(); }
};
template <class T>
    requires(!std::is_same_v<T, bool>)
struct FieldTraits<std::vector<T>> : ListTraits<std::vector<T>, T> {};
template <class T>
struct FieldTraits<List<T>> : ListTraits<List<T>, T> {};

// --- nested records -----------------------------------------------------------------------

template <class S>
class RecordBuilder {
public:
    explicit RecordBuilder(std::vector<FieldInfo>& f) : fields_(f) {}
    template <class M>
    RecordBuilder& Field(const char* name, M S::*member);

private:
    std::vector<FieldInfo>& fields_;
};

template <class S>
concept Record = requires(RecordBuilder<S>& b) { S::Reflect(b); };

void LoadFields(void* obj, const std::vector<FieldInfo>& fields, const nlohmann::json& j, LoadContext& ctx,
                bool reportUnknown);

template <class S>
    requires Record<S>
struct FieldTraits<S> {
    static const std::vector<FieldInfo>& Fields() {
        static const std::vector<FieldInfo> f = [] {
            std::vector<FieldInfo> v;
            RecordBuilder<S> b(v);
            S::Reflect(b);
            return v;
        }();
        return f;
    }
    static void Load(S& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Error("expected an object");
            return;
        }
        LoadFields(&v, Fields(), j, ctx, true);
    }
    static void Clone(S& dst, const S& src, CloneContext& ctx) {
        for (const FieldInfo& f : Fields()) f.access->Clone(&dst, &src, ctx);
    }
    static void Save(const S& v, nlohmann::json& j) {
        j = nlohmann::json::object();
        for (const FieldInfo& f : Fields()) f.access->Save(&v, j[f.name]);
    }
    static std::string Name() { return "record"; }
};

// --- shared assets ------------------------------------------------------------------------

// Asset types give `static std::shared_ptr<A> LoadAsset(const std::string& path)` and a `path`.
template <class A>
concept AssetType = requires(const std::string& p) {
    { A::LoadAsset(p) } -> std::same_as<std::shared_ptr<A>>;
};

template <class A>
    requires AssetType<A>
struct FieldTraits<std::shared_ptr<A>> {
    static void Load(std::shared_ptr<A>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected an asset path");
            return;
        }
        v = A::LoadAsset(j.get<std::string>());
        if (!v) ctx.Error("no asset '" + j.get<std::string>() + "'");
    }
    static void Clone(std::shared_ptr<A>& dst, const std::shared_ptr<A>& src, CloneContext&) { dst = src; }
    static void Save(const std::shared_ptr<A>& v, nlohmann::json& j) {
        if (v) j = v->path;
        else j = nullptr;
    }
    static std::string Name() { return "asset"; }
};

// --- member access ------------------------------------------------------------------------

template <class T>
concept HasTraitsClone = requires(T& a, const T& b, CloneContext& c) { FieldTraits<T>::Clone(a, b, c); };

template <class C, class M>
class MemberField final : public FieldAccess {
public:
    explicit MemberField(M C::*m) : m_(m) {}
    void Load(void* obj, const nlohmann::json& j, LoadContext& ctx) const override {
        FieldTraits<M>::Load(static_cast<C*>(obj)->*m_, j, ctx);
    }
    void Clone(void* dst, const void* src, CloneContext& ctx) const override {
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
        std::remove_cvref_t<M> v = (static_cast<C*>(obj)->*get_)();
        FieldTraits<std::remove_cvref_t<M>>::Load(v, j, ctx);
        (static_cast<C*>(obj)->*set_)(v);
    }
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

template <class S>
template <class M>
RecordBuilder<S>& RecordBuilder<S>::Field(const char* name, M S::*member) {
    fields_.push_back({name, std::make_shared<MemberField<S, M>>(member)});
    return *this;
}

// Gives a record its field list: `static void Reflect(engine::RecordBuilder<Waypoint>& c) { c.FIELD(x); }`
#define RECORD(T)        \
    using Self = T;      \
    static void Reflect([[maybe_unused]] ::engine::RecordBuilder<T>& c)

}  // namespace engine

#include "engine/reflect/MathTraits.h"
