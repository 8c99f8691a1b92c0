#pragma once
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Light.h"  // TextAnchor

namespace engine {

class RectTransform;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
    RECORD(RectOffset) { c.FIELD(left).FIELD(right).FIELD(top).FIELD(bottom); }
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
const std::vector<std::pair<std::string, GridCorner>>& EnumNames(GridCorner);
const std::vector<std::pair<std::string, GridAxis>>& EnumNames(GridAxis);
const std::vector<std::pair<std::string, GridConstraint>>& EnumNames(GridConstraint);

// Places the active children in cells of one size, filling rows (or columns) from a corner.
// The children's anchors, sizes and positions are set whenever their layout is read.
class GridLayoutGroup : public Behaviour {
public:
    RectOffset padding;
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    void SetLayout();
    // True until the grid has placed its children, and again once one of its own fields or its
    // enabled state changed since: the rest of what a placement reads shows in the stamps.
    bool FieldsChanged() const;

    REFLECT(GridLayoutGroup) {
        c.FIELD(padding).FIELD(cellSize).FIELD(spacing).FIELD(startCorner).FIELD(startAxis).FIELD(childAlignment)
            .FIELD(constraint).FIELD(constraintCount);
    }

private:
    // Everything a placement is worked out from; the children's side of it is the subtree's
    // stamp, so an unchanged grid places nothing again.
    struct Key {
        RectOffset padding;
        Vector2 cellSize, spacing, size;
        GridCorner startCorner;
        GridAxis startAxis;
        TextAnchor childAlignment;
        GridConstraint constraint;
        int constraintCount;
        uint64_t subtree;
        bool operator==(const Key&) const = default;
    };
    Key KeyNow(Vector2 size, uint64_t subtree) const;
    Key key_{};
    bool placed_ = false, placedEnabled_ = false;
    bool busy_ = false;
    std::vector<RectTransform*> items_;  // kept between calls: every child's placement asks
};

}  // namespace engine
