/*
 * Builds a binary tree of boxes in two flat arrays: entries, reordered so that a leaf owns a
 * contiguous range, and nodes, which name their children by index. Add only appends an entry;
 * queries see it after the next Build. Entries hold raw pointers, so the states and objects must
 * stay alive while the tree is in use.
 */
#include "engine/physics/QueryTree.h"

#include <algorithm>

#include "engine/physics/PhysicsInternal.h"

namespace engine::detail {

namespace {
constexpr int kLeafSize = 4;
}

void QueryTree::Bounds(Entry& e) const {
    btTransform w = e.object->getWorldTransform() * e.state->local;
    e.state->shape->getAabb(w, e.lo, e.hi);
}

void QueryTree::Add(const ColliderState* s, const btCollisionObject* o) {
    if (!s->shape || !o) return;
    Entry e{s, o, {}, {}};
    Bounds(e);
    entries_.push_back(e);
}

// Splits [begin, end) at the median of the widest axis of the centres; returns the split.
int QueryTree::Split(int begin, int end) {
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = begin; i < end; ++i) {
        btVector3 c = (entries_[size_t(i)].lo + entries_[size_t(i)].hi) * 0.5f;
        lo.setMin(c);
        hi.setMax(c);
    }
    btVector3 ext = hi - lo;
    int axis = ext.x() >= ext.y() && ext.x() >= ext.z() ? 0 : ext.y() >= ext.z() ? 1 : 2;
    // Splitting by count rather than by position leaves both sides non-empty even when all centres
    // coincide, so Build always ends.
    int mid = (begin + end) / 2;
    std::nth_element(entries_.begin() + begin, entries_.begin() + mid, entries_.begin() + end,
                     [axis](const Entry& a, const Entry& b) { return a.lo[axis] + a.hi[axis] < b.lo[axis] + b.hi[axis]; });
    return mid;
}

void QueryTree::Build() {
    nodes_.clear();
    if (entries_.empty()) return;
    // Only an estimate: 10 entries reserve 7 nodes and use 7, while 20 reserve 12 and need 15.
    nodes_.reserve(entries_.size() * 2 / kLeafSize + 2);
    struct Task {
        int node, begin, end;
    };
    std::vector<Task> tasks;
    nodes_.push_back({});
    tasks.push_back({0, 0, int(entries_.size())});
    while (!tasks.empty()) {
        Task t = tasks.back();
        tasks.pop_back();
        if (t.end - t.begin <= kLeafSize) {
            nodes_[size_t(t.node)].first = t.begin;
            nodes_[size_t(t.node)].count = t.end - t.begin;
            continue;
        }
        int mid = Split(t.begin, t.end);
        int left = int(nodes_.size());
        // Both children are added together so the right one is left + 1. Nodes are reached by
        // index because push_back may move the array.
        nodes_.push_back({});
        nodes_.push_back({});
        nodes_[size_t(t.node)].first = left;
        nodes_[size_t(t.node)].count = 0;
        tasks.push_back({left, t.begin, mid});
        tasks.push_back({left + 1, mid, t.end});
    }
    FitBoxes();
}

void QueryTree::Refit() {
    // Entry boxes must come first, since FitBoxes reads only those. Grouping stays as built, so
    // objects that drift apart make node boxes larger and queries slower, not wrong.
    for (Entry& e : entries_) Bounds(e);
    FitBoxes();
}

void QueryTree::FitBoxes() {
    // children always come after their parent, so one backward pass sets every box
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& n = nodes_[i];
        if (n.count > 0) {
            n.lo = entries_[size_t(n.first)].lo;
            n.hi = entries_[size_t(n.first)].hi;
            for (int k = n.first + 1; k < n.first + n.count; ++k) {
                n.lo.setMin(entries_[size_t(k)].lo);
                n.hi.setMax(entries_[size_t(k)].hi);
            }
        } else {
            n.lo = nodes_[size_t(n.first)].lo;
            n.hi = nodes_[size_t(n.first)].hi;
            n.lo.setMin(nodes_[size_t(n.first + 1)].lo);
            n.hi.setMax(nodes_[size_t(n.first + 1)].hi);
        }
    }
}

}  // namespace engine::detail
