#pragma once
// Bounding-volume trees over colliders for the queries: nearest-first ray traversal that
// stops at the best hit so far, and box overlap. Only the physics module's sources use it.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::detail {

struct ColliderState;

class QueryTree {
public:
    struct Entry {
        const ColliderState* state;
        const btCollisionObject* object;  // its pose times the state's local pose places the shape
        btVector3 lo, hi;
    };

    void Clear() {
        entries_.clear();
        nodes_.clear();
    }
    void Add(const ColliderState* s, const btCollisionObject* o);
    void Build();
    // Recomputes every box from the objects' current poses, keeping the tree's shape.
    void Refit();
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }

    // visit(entry, maxT) for entries whose box the ray meets before maxT; visit may lower maxT.
    template <class F>
    void Ray(const btVector3& o, const btVector3& dir, float& maxT, F&& visit) const;
    // visit(entry) for entries whose box overlaps [lo, hi].
    template <class F>
    void Box(const btVector3& lo, const btVector3& hi, F&& visit) const;

private:
    void FitBoxes();
    struct Node {
        btVector3 lo, hi;
        int first = 0;  // leaf: first entry; inner: left child (right is left + 1)
        int count = 0;  // entries of a leaf, 0 for an inner node
    };
    void Bounds(Entry& e) const;
    int Split(int begin, int end);
    static bool Slab(const btVector3& lo, const btVector3& hi, const btVector3& o, const btVector3& inv, float maxT,
                     float& tNear) {
        float t0 = 0, t1 = maxT;
        for (int i = 0; i < 3; ++i) {
            float a = (lo[i] - o[i]) * inv[i], b = (hi[i] - o[i]) * inv[i];
            if (a > b) std::swap(a, b);
            t0 = a > t0 ? a : t0;
            t1 = b < t1 ? b : t1;
            if (t0 > t1) return false;
        }
        tNear = t0;
        return true;
    }
    std::vector<Entry> entries_;
    std::vector<Node> nodes_;
};

template <class F>
void QueryTree::Ray(const btVector3& o, const btVector3& dir, float& maxT, F&& visit) const {
    if (nodes_.empty()) return;
    btVector3 inv(dir.x() != 0 ? 1 / dir.x() : BT_LARGE_FLOAT, dir.y() != 0 ? 1 / dir.y() : BT_LARGE_FLOAT,
                  dir.z() != 0 ? 1 / dir.z() : BT_LARGE_FLOAT);
    struct Item {
        int node;
        float t;
    };
    Item stack[128];
    int top = 0;
    float t;
    if (!Slab(nodes_[0].lo, nodes_[0].hi, o, inv, maxT, t)) return;
    stack[top++] = {0, t};
    while (top > 0) {
        Item it = stack[--top];
        if (it.t > maxT) continue;
        const Node& n = nodes_[size_t(it.node)];
        if (n.count > 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                const Entry& e = entries_[size_t(i)];
                float te;
                if (Slab(e.lo, e.hi, o, inv, maxT, te)) visit(e, maxT);
            }
            continue;
        }
        float ta, tb;
        bool ha = Slab(nodes_[size_t(n.first)].lo, nodes_[size_t(n.first)].hi, o, inv, maxT, ta);
        bool hb = Slab(nodes_[size_t(n.first + 1)].lo, nodes_[size_t(n.first + 1)].hi, o, inv, maxT, tb);
        if (top + 2 > 128) continue;  // median splits keep the depth far below this
        if (ha && hb) {
            if (ta <= tb) {
                stack[top++] = {n.first + 1, tb};
                stack[top++] = {n.first, ta};
            } else {
                stack[top++] = {n.first, ta};
                stack[top++] = {n.first + 1, tb};
            }
        } else if (ha) {
            stack[top++] = {n.first, ta};
        } else if (hb) {
            stack[top++] = {n.first + 1, tb};
        }
    }
}

template <class F>
void QueryTree::Box(const btVector3& lo, const btVector3& hi, F&& visit) const {
    if (nodes_.empty()) return;
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    auto overlaps = [&](const btVector3& a, const btVector3& b) {
        return a.x() <= hi.x() && b.x() >= lo.x() && a.y() <= hi.y() && b.y() >= lo.y() && a.z() <= hi.z() &&
               b.z() >= lo.z();
    };
    while (top > 0) {
        const Node& n = nodes_[size_t(stack[--top])];
        if (!overlaps(n.lo, n.hi)) continue;
        if (n.count > 0) {
            for (int i = n.first; i < n.first + n.count; ++i)
                if (overlaps(entries_[size_t(i)].lo, entries_[size_t(i)].hi)) visit(entries_[size_t(i)]);
            continue;
        }
        if (top + 2 <= 128) {
            stack[top++] = n.first;
            stack[top++] = n.first + 1;
        }
    }
}

}  // namespace engine::detail
