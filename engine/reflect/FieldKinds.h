#pragma once
// How each kind of field is read from scene data, copied into clones and written back. Only
// declarations of the JSON reader are needed here: the code that reads JSON is compiled once per
// field kind in engine/reflect, and the templates below only pass references through to it.
#include <nlohmann/json_fwd.hpp>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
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

// The JSON side of each kind, compiled once in engine/reflect.
namespace fields {
// Numbers that do not fit the field's type, and enum values outside their list, are errors
// and leave the field as it was.
void LoadBool(bool& v, const nlohmann::json& j, LoadContext& ctx);
// A whole number of the data within [min, max], read wide so that 2^32 + 3 is not 3; false,
// with `out` untouched, for anything else.
bool ReadWhole(const nlohmann::json& j, long long min, long long max, long long& out);
void LoadInt(long long& v, long long min, unsigned long long max, const nlohmann::json& j, LoadContext& ctx);
void LoadFloat(double& v, double limit, const nlohmann::json& j, LoadContext& ctx);
void SaveBool(bool v, nlohmann::json& j);
void SaveInt(long long v, nlohmann::json& j);
void SaveUnsigned(unsigned long long v, nlohmann::json& j);
void SaveFloat(double v, nlohmann::json& j);
void LoadString(std::string& v, const nlohmann::json& j, LoadContext& ctx);
void SaveString(const std::string& v, nlohmann::json& j);

struct EnumName {
    std::string name;
    long long value;
};
// `names` null: any value of the enum's underlying type; otherwise only the listed values.
void LoadEnum(long long& v, const std::vector<EnumName>* names, long long min, unsigned long long max,
              const nlohmann::json& j, LoadContext& ctx);
void SaveEnum(long long v, const std::vector<EnumName>* names, nlohmann::json& j);

using RefAssign = bool (*)(void* slot, Object* o);
void LoadRef(void* slot, RefAssign assign, const char* kind, const nlohmann::json& j, LoadContext& ctx);
void SaveRef(const Object* o, nlohmann::json& j);

using ListResize = void (*)(void* list, size_t n);
using ListLoadAt = void (*)(void* list, size_t i, const nlohmann::json& e, LoadContext& ctx);
using ListSaveAt = void (*)(const void* list, size_t i, nlohmann::json& out);
void LoadList(void* list, ListResize resize, ListLoadAt loadAt, const nlohmann::json& j, LoadContext& ctx);
void SaveList(const void* list, size_t n, ListSaveAt saveAt, nlohmann::json& j);

// A string-keyed map is a JSON object; null empties it.
using MapClear = void (*)(void* map);
using MapLoadAt = void (*)(void* map, const std::string& key, const nlohmann::json& e, LoadContext& ctx);
void LoadMap(void* map, MapClear clear, MapLoadAt loadAt, const nlohmann::json& j, LoadContext& ctx);
// Makes `j` an empty object; MapSlot gives the member to write under `key`.
void SaveMapBegin(nlohmann::json& j);
nlohmann::json& MapSlot(nlohmann::json& j, const std::string& key);

void LoadRecord(void* obj, const std::vector<FieldInfo>& fields, const nlohmann::json& j, LoadContext& ctx);
void SaveRecord(const void* obj, const std::vector<FieldInfo>& fields, nlohmann::json& j);

// An asset path, or null. False when the value is neither (an error line is written).
bool AssetPath(const nlohmann::json& j, LoadContext& ctx, std::string& path, bool& isNull);
void SaveAssetPath(const std::string* path, nlohmann::json& j);
}  // namespace fields

template <class T>
    requires(std::is_arithmetic_v<T>)
struct FieldTraits<T> {
    static void Load(T& v, const nlohmann::json& j, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            fields::LoadBool(v, j, ctx);
        } else if constexpr (std::is_integral_v<T>) {
            long long x = static_cast<long long>(v);
            const unsigned long long max = static_cast<unsigned long long>(std::numeric_limits<T>::max());
            fields::LoadInt(x, static_cast<long long>(std::numeric_limits<T>::min()), max, j, ctx);
            v = static_cast<T>(x);
        } else {
            double x = v;
            fields::LoadFloat(x, static_cast<double>(std::numeric_limits<T>::max()), j, ctx);
            v = static_cast<T>(x);
        }
    }
    static void Save(const T& v, nlohmann::json& j) {
        if constexpr (std::is_same_v<T, bool>) fields::SaveBool(v, j);
        else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) fields::SaveUnsigned(v, j);
        else if constexpr (std::is_integral_v<T>) fields::SaveInt(v, j);
        else fields::SaveFloat(v, j);
    }
    static std::string Name() {
        if constexpr (std::is_same_v<T, bool>) return "bool";
        else if constexpr (std::is_integral_v<T>) return "int";
        else return "float";
    }
};

template <>
struct FieldTraits<std::string> {
    static void Load(std::string& v, const nlohmann::json& j, LoadContext& ctx) { fields::LoadString(v, j, ctx); }
    static void Save(const std::string& v, nlohmann::json& j) { fields::SaveString(v, j); }
    static std::string Name() { return "string"; }
};

// Enums: a number, or a name when the enum's namespace defines `EnumNames(E)` returning
// a list of {name, value} pairs; then only the listed values are accepted.
template <class E>
concept NamedEnum = requires(E e) { EnumNames(e); };

template <class E>
    requires(std::is_enum_v<E>)
struct FieldTraits<E> {
    using U = std::underlying_type_t<E>;
    static const std::vector<fields::EnumName>* Names() {
        if constexpr (NamedEnum<E>) {
            static const std::vector<fields::EnumName> names = [] {
                std::vector<fields::EnumName> out;
                for (auto& [name, val] : EnumNames(E{})) out.push_back({std::string(name), static_cast<long long>(val)});
                return out;
            }();
            return &names;
        } else {
            return nullptr;
        }
    }
    static void Load(E& v, const nlohmann::json& j, LoadContext& ctx) {
        long long x = static_cast<long long>(v);
        fields::LoadEnum(x, Names(), static_cast<long long>(std::numeric_limits<U>::min()),
                         static_cast<unsigned long long>(std::numeric_limits<U>::max()), j, ctx);
        v = static_cast<E>(x);
    }
    static void Save(const E& v, nlohmann::json& j) { fields::SaveEnum(static_cast<long long>(v), Names(), j); }
    static std::string Name() { return "enum"; }
};

// {"ref": id} for an object of the same file, {"template": "Name"} for a template, or null.
template <class T>
struct FieldTraits<Ref<T>> {
    static bool Assign(void* slot, Object* o) {
        T* t = RefConvert<T>(o);
        *static_cast<Ref<T>*>(slot) = t;
        return t != nullptr;
    }
    static void Load(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) { fields::LoadRef(&v, &Assign, "reference", j, ctx); }
    static void Clone(Ref<T>& dst, const Ref<T>& src, CloneContext& ctx) {
        dst = Ref<T>::FromHandle(ctx.Remap(src.Handle()));
    }
    static void Save(const Ref<T>& v, nlohmann::json& j) { fields::SaveRef(v.Get(), j); }
    static std::string Name() { return "reference"; }
};

template <class T>
concept HasTraitsClone = requires(T& a, const T& b, CloneContext& c) { FieldTraits<T>::Clone(a, b, c); };

template <class V, class T>
struct ListTraits {
    static T& At(V& v, size_t i) { return v.std::template vector<T>::operator[](i); }
    static const T& At(const V& v, size_t i) { return v.std::template vector<T>::operator[](i); }
    static void Load(V& v, const nlohmann::json& j, LoadContext& ctx) {
        // sized before loading: deferred references point into the elements
        fields::LoadList(
            &v, [](void* l, size_t n) { auto& x = *static_cast<V*>(l); x.clear(); x.resize(n); },
            [](void* l, size_t i, const nlohmann::json& e, LoadContext& c) { FieldTraits<T>::Load(At(*static_cast<V*>(l), i), e, c); },
            j, ctx);
    }
    static void Clone(V& dst, const V& src, CloneContext& ctx) {
        dst.clear();
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) {
            if constexpr (HasTraitsClone<T>) FieldTraits<T>::Clone(At(dst, i), At(src, i), ctx);
            else At(dst, i) = At(src, i);
        }
    }
    static void Save(const V& v, nlohmann::json& j) {
        fields::SaveList(
            &v, v.size(), [](const void* l, size_t i, nlohmann::json& out) { FieldTraits<T>::Save(At(*static_cast<const V*>(l), i), out); },
            j);
    }
    static std::string Name() { return "list of " + FieldTraits<T>::Name(); }
};
template <class T>
    requires(!std::is_same_v<T, bool>)
struct FieldTraits<std::vector<T>> : ListTraits<std::vector<T>, T> {};
template <class T>
struct FieldTraits<List<T>> : ListTraits<List<T>, T> {};

template <class T>
struct FieldTraits<std::map<std::string, T>> {
    using M = std::map<std::string, T>;
    static void Load(M& v, const nlohmann::json& j, LoadContext& ctx) {
        fields::LoadMap(
            &v, [](void* m) { static_cast<M*>(m)->clear(); },
            [](void* m, const std::string& key, const nlohmann::json& e, LoadContext& c) {
                // an entry whose value is refused is left out rather than kept at its default
                auto [it, added] = static_cast<M*>(m)->try_emplace(key);
                int before = c.errors;
                FieldTraits<T>::Load(it->second, e, c);
                if (c.errors != before && added) static_cast<M*>(m)->erase(it);
            },
            j, ctx);
    }
    static void Clone(M& dst, const M& src, CloneContext& ctx) {
        dst.clear();
        for (const auto& [key, value] : src) {
            if constexpr (HasTraitsClone<T>) FieldTraits<T>::Clone(dst[key], value, ctx);
            else dst[key] = value;
        }
    }
    static void Save(const M& v, nlohmann::json& j) {
        fields::SaveMapBegin(j);
        for (const auto& [key, value] : v) FieldTraits<T>::Save(value, fields::MapSlot(j, key));
    }
    static std::string Name() { return "map of " + FieldTraits<T>::Name(); }
};

template <class S>
class RecordBuilder;

template <class S>
concept Record = requires(RecordBuilder<S>& b) { S::Reflect(b); };

void LoadFields(void* obj, const std::vector<FieldInfo>& fields, const nlohmann::json& j, LoadContext& ctx,
                bool reportUnknown);

template <class S>
    requires Record<S>
struct FieldTraits<S> {
    static const std::vector<FieldInfo>& Fields();
    static void Load(S& v, const nlohmann::json& j, LoadContext& ctx) { fields::LoadRecord(&v, Fields(), j, ctx); }
    static void Clone(S& dst, const S& src, CloneContext& ctx) {
        for (const FieldInfo& f : Fields()) f.access->Clone(&dst, &src, ctx);
    }
    static void Save(const S& v, nlohmann::json& j) { fields::SaveRecord(&v, Fields(), j); }
    static std::string Name() { return "record"; }
};

// Asset types give `static std::shared_ptr<A> LoadAsset(const std::string& path)` and a `path`.
template <class A>
concept AssetType = requires(const std::string& p) {
    { A::LoadAsset(p) } -> std::same_as<std::shared_ptr<A>>;
};

template <class A>
    requires AssetType<A>
struct FieldTraits<std::shared_ptr<A>> {
    static void Load(std::shared_ptr<A>& v, const nlohmann::json& j, LoadContext& ctx) {
        std::string path;
        bool isNull = false;
        if (!fields::AssetPath(j, ctx, path, isNull)) return;
        if (isNull) {
            v.reset();
            return;
        }
        v = A::LoadAsset(path);
        if (!v) ctx.Error("no asset '" + path + "'");
    }
    static void Clone(std::shared_ptr<A>& dst, const std::shared_ptr<A>& src, CloneContext&) { dst = src; }
    static void Save(const std::shared_ptr<A>& v, nlohmann::json& j) { fields::SaveAssetPath(v ? &v->path : nullptr, j); }
    static std::string Name() { return "asset"; }
};

}  // namespace engine

#include "engine/reflect/MathTraits.h"
