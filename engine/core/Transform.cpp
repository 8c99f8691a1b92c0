/*
 * Keeps the local pose of each transform and derives the world pose from the chain of parents on
 * demand. Setters refuse non-finite input, store the local value and call MarkDirty, which flags
 * the subtree below and stamps the chain above; the next read of a world value runs Recompute,
 * which cleans the parents first. World-space setters convert into the parent's space and then go
 * through the local setters. SetParent also keeps the scene's root list, the scene of the moved
 * subtree and the active state in step with the links.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/Scene.h"

namespace engine {

const TypeInfo& Transform::StaticType() {
    static const TypeInfo& ti = [] () -> const TypeInfo& {
        TypeInfo& t = Registry::Add("Transform");
        t.unique = true;
        return t;
    }();
    return ti;
}
// Registers the type during static initialization, even when nothing else asks for it.
[[maybe_unused]] static const TypeInfo& transformRegistered = Transform::StaticType();

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
void RejectNonFinite(const Transform& t, const char* what) {
    Log::Errorf("Refused a {} that is not a finite number on '{}'", what, t.entity().Path());
}
uint64_t lastStamp = 0;  // one sequence for every world: stamps never repeat in a process
}  // namespace

// Stamps and journals this transform even when it is dirty already, but then goes no further down.
// That relies on a dirty transform having no clean descendant, which holds because Recompute reads
// the parent's matrix and so cleans the parents too.
void Transform::MarkDirtyBelow() {
    hasChanged = true;
    stamp_ = ++lastStamp;
    if (watches_ && journalIndex_ < 0) Journal();
    if (dirty_) return;  // descendants of a dirty transform are dirty already
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirtyBelow();
}

void Transform::MarkDirty() {
    MarkDirtyBelow();
    // The ancestors' own poses have not moved, so they get the subtree stamp only.
    for (Transform* t = this; t; t = t->parent_) t->subtreeStamp_ = stamp_;
}

void Transform::Journal() {
    auto& moved = entity().world().moved_;
    // Records the place in the world's list so that Unwatch can find it; -1 means not listed.
    journalIndex_ = int32_t(moved.size());
    moved.push_back(this);
}

void Transform::Watch() {
    if (watches_++ == 0 && journalIndex_ < 0) Journal();  // read once by the watcher's next visit
}

void Transform::Unwatch() {
    if (watches_ == 0 || --watches_ > 0 || journalIndex_ < 0) return;
    // Emptied, not erased: the transforms after it record their places in this list by index.
    // TakeMoved skips the null.
    entity().world().moved_[size_t(journalIndex_)] = nullptr;
    journalIndex_ = -1;
}

void Transform::NoteChange() {
    if (watches_ && journalIndex_ < 0) Journal();  // a watcher reads what was set here
    const uint64_t s = ++lastStamp;
    for (Transform* t = this; t; t = t->parent_) t->subtreeStamp_ = s;
}

void Transform::Recompute() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        world_ = parent_->LocalToWorldMatrix() * local;
        // Composed from the quaternions, not extracted from the matrix, which may be skewed when a
        // rotated child sits under a non-uniform scale.
        worldRotation_ = parent_->Rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (dirty_) Recompute();
    return world_;
}

Vector3 Transform::Position() const {
    // Without a parent the local value is the world value, so no matrix is built and the transform
    // may stay dirty.
    if (!parent_) return localPosition_;
    return LocalToWorldMatrix().GetPosition();
}

Quaternion Transform::Rotation() const {
    if (!parent_) return localRotation_;
    if (dirty_) Recompute();
    return worldRotation_;
}

void Transform::SetLocalPosition(const Vector3& p) {
    if (!Finite(p)) return RejectNonFinite(*this, "position");
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    if (!Finite(q)) return RejectNonFinite(*this, "rotation");
    localRotation_ = q;
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    if (!Finite(s)) return RejectNonFinite(*this, "scale");
    localScale_ = s;
    MarkDirty();
}

void Transform::SetPosition(const Vector3& p) {
    if (!Finite(p)) return RejectNonFinite(*this, "position");
    // With a parent at (10, 0, 0), unrotated and scaled by 2, world (14, 0, 0) becomes local (2,
    // 0, 0).
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    if (!Finite(q)) return RejectNonFinite(*this, "rotation");
    // World rotation is parent * local, so the local one is the parent's inverse * q.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

// Multiplies the scales axis by axis up the chain and ignores rotations, so under a rotated,
// non-uniformly scaled parent the result is only an approximation.
Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Without the matrix inverse: undo translation, rotation, then scale, from the root down.
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    local = Quaternion::Inverse(localRotation_) * (local - localPosition_);
    // An axis scaled to zero cannot be undone; it reads 0 instead of an infinity or NaN, which the
    // setters would refuse.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.f; };
    return {div(local.x, localScale_.x), div(local.y, localScale_.y), div(local.z, localScale_.z)};
}

// Like InverseTransformPoint but without the translation, since a vector has no place.
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    Vector3 local = parent_ ? parent_->InverseTransformVector(v) : v;
    local = Quaternion::Inverse(localRotation_) * local;
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.f; };
    return {div(local.x, localScale_.x), div(local.y, localScale_.y), div(local.z, localScale_.z)};
}

// In Self space the delta is turned but not scaled: a delta of length 1 moves the transform 1
// world unit whatever its scale.
void Transform::Translate(const Vector3& delta, Space relativeTo) {
    if (relativeTo == Space::World) SetPosition(Position() + delta);
    else SetPosition(Position() + TransformDirection(delta));
}

void Transform::Translate(const Vector3& delta, const Transform& relativeTo) {
    SetPosition(Position() + relativeTo.TransformDirection(delta));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    // A turn multiplied on the right is about the transform's own axes, one on the left about the
    // world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * Rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    // The parent's rotation cancels out in SetRotation, so this equals multiplying the local
    // rotation by the turn on the right.
    if (relativeTo == Space::Self) SetRotation(Rotation() * Quaternion::AngleAxis(angle, axis));
    else SetRotation(Quaternion::AngleAxis(angle, axis) * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Turns the offset from the point, then adds the point back: a half turn about the Y axis
    // through (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0).
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - Position();
    // A target within a millionth of a unit gives no usable direction, so the rotation stays.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    Entity& self = entity();
    if (parent) {
        if (&parent->entity().world() != &self.world()) {
            Log::Errorf("Cannot parent '{}' to an object of another world", self.Path());
            return;
        }
        // A cycle would make the loops that walk up parent_ endless.
        if (parent == this || parent->IsChildOf(*this)) {
            Log::Errorf("Cannot parent '{}' under itself or one of its children", self.Path());
            return;
        }
    }
    // Read before the links change; afterwards these would be computed through the new parent.
    Vector3 wp = Position(), ws = LossyScale();
    Quaternion wr = Rotation();
    ++hierarchyStamp_;

    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_->NoteChange();
        parent_->entity().DispatchHook(Hook::OnTransformChildrenChanged);
    } else if (self.scene_) {
        auto& roots = self.scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &self), roots.end());
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        Scene* s = parent->entity().scene_;
        if (s != self.scene_) {
            // The whole subtree takes the new parent's scene; the lambda receives itself as an
            // argument in order to recurse.
            auto move = [s](auto& me, Entity& e) -> void {
                e.scene_ = s;
                for (Transform* c : e.transform().children_) me(me, c->entity());
            };
            move(move, self);
        }
    } else if (self.scene_) {
        // A detached transform stays in its scene and becomes the last root.
        self.scene_->roots_.push_back(&self);
    }
    dirty_ = false;  // force the whole subtree dirty again
    MarkDirty();
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(wp);
            localRotation_ = Quaternion::Inverse(parent->Rotation()) * wr;
            Vector3 ps = parent->LossyScale();
            auto div = [](float a, float b) { return b != 0 ? a / b : 0.f; };
            // A world scale of 4 under a parent scaled by 2 becomes a local 2. Under a zero scale
            // it becomes 0, and the old world scale is lost.
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
        dirty_ = false;
        MarkDirty();
    }
    // Runs once the links and scenes are final, because the active state is worked out from both.
    self.world().RefreshActive(self);
    self.DispatchHook(Hook::OnTransformParentChanged);
    if (parent) parent->entity().DispatchHook(Hook::OnTransformChildrenChanged);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size()))
        throw MissingReferenceError("child index " + std::to_string(index) + " is out of range of '" +
                                    entity().Path() + "', which has " + std::to_string(children_.size()));
    return *children_[index];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first match in sibling order wins; objects being destroyed are passed over.
        for (Transform* c : t->children_)
            if (c->entity().name == part && !c->entity().IsDestroying()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        // For "A/B" this leaves "B" to look up below A. "A/" leaves nothing, so it finds A just as
        // "A" does.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path finds nothing, not this transform itself.
    return t == this ? nullptr : const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& v = parent_->children_;
        return int(std::find(v.begin(), v.end(), this) - v.begin());
    }
    Scene* s = entity().scene_;
    if (!s) return 0;
    auto& r = s->roots_;
    return int(std::find(r.begin(), r.end(), &entity()) - r.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto moveIn = [index](auto& v, auto* item) {
        auto it = std::find(v.begin(), v.end(), item);
        if (it == v.end()) return;
        v.erase(it);
        // The index counts places after the item has been taken out: moving A to 2 in A, B, C, D
        // gives B, C, A, D. Clamping lets SetAsLastSibling pass a huge index.
        int i = std::clamp(index, 0, int(v.size()));
        v.insert(v.begin() + i, item);
    };
    if (parent_) moveIn(parent_->children_, this);
    else if (Scene* s = entity().scene_) moveIn(s->roots_, &entity());
    NoteChange();
}

void Transform::DetachChildren() {
    // A copy, because each SetParent call removes the child from children_.
    auto kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

}  // namespace engine
