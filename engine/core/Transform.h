#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of an entity in its parent's space. World values are cached
// and recomputed only after a change up the hierarchy.
class Transform final : public Component {
public:
    static const TypeInfo& StaticType();

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::Up(), u)); }
    void SetRight(const Vector3& r) { SetRotation(Quaternion::FromToRotation(Vector3::Right(), r)); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(const Vector3& p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(Rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const { return LocalToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Translate(const Vector3& delta, const Transform& relativeTo);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::Up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::Up()) {
        LookAt(target.Position(), worldUp);
    }

    Transform* Parent() const { return parent_; }
    // Keeps the world pose unless told not to; refuses cycles and other worlds.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    bool IsChildOf(const Transform& other) const;
    int ChildCount() const { return int(children_.size()); }
    const std::vector<Transform*>& Children() const { return children_; }
    // Throws MissingReferenceError past the end.
    Transform& GetChild(int index) const;
    // A direct child by name, or a path of names "A/B/C" below this one; active or not.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void DetachChildren();

    bool hasChanged = false;
    // Differs from any earlier value whenever the world pose may have changed, by this
    // transform's own move or a parent's: caches of world-space values keep it to know when
    // to recompute. Reading it brings the world pose up to date, so the next change shows.
    uint64_t ChangeStamp() const {
        if (dirty_) Recompute();
        return stamp_;
    }
    // The newest change within this transform's subtree: a pose set on it or below, a child
    // added, removed or reordered, a branch switched on or off, a component added or removed,
    // or a change a component reports (NoteChange). Caches over a whole tree compare it, and
    // the root's ChangeStamp, instead of visiting every object each frame.
    uint64_t SubtreeStamp() const { return subtreeStamp_; }
    // Tells the caches over the subtrees holding this transform that something they read here
    // changed (a component's field, an activation).
    void NoteChange();
    // A system mirroring poses (the physics world) watches the transforms it keeps: a watched
    // transform that moves, by itself or by a parent, goes once into its world's list of moved
    // transforms (World::TakeMoved), so that the system visits those instead of all it keeps.
    // Watches are counted, one per thing kept here.
    void Watch();
    void Unwatch();
    // Grows whenever any transform of the process changes parent or any object gains or loses
    // a component (or goes): caches of what sits above an object (its nearest canvas, its
    // root canvas) keep it to know when to look again.
    static uint64_t HierarchyStamp() { return hierarchyStamp_; }

private:
    friend class Entity;
    friend class World;
    friend class SceneLoader;
    friend class CloneContext;
    void MarkDirty();  // and tells the subtrees holding it
    void MarkDirtyBelow();
    void Journal();
    void Recompute() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4x4 world_;
    mutable Quaternion worldRotation_;
    mutable bool dirty_ = true;
    uint64_t stamp_ = 0;
    uint64_t subtreeStamp_ = 0;
    uint32_t watches_ = 0;
    int32_t journalIndex_ = -1;  // in the world's list of moved transforms
    static inline uint64_t hierarchyStamp_ = 0;
};

}  // namespace engine
