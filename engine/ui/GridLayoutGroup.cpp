/*
 * Arranges the active children of a grid in equal cells by writing their anchors, sizes and
 * positions. A placement first builds a key from the grid's fields, its own size and the subtree
 * stamp, and stops if that equals the key of the last placement. Otherwise it collects the
 * children, works out columns and rows, aligns the block of cells inside the padding and writes
 * the cells in order. The stamp is read again after the writes, so the grid's own changes don't
 * trigger another placement.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Register.h"
#include "engine/ui/RectTransform.h"

namespace engine {

REGISTER(GridLayoutGroup);

const std::vector<std::pair<std::string, GridCorner>>& EnumNames(GridCorner) {
    static const std::vector<std::pair<std::string, GridCorner>> n = {{"UpperLeft", GridCorner::UpperLeft},
                                                                     {"UpperRight", GridCorner::UpperRight},
                                                                     {"LowerLeft", GridCorner::LowerLeft},
                                                                     {"LowerRight", GridCorner::LowerRight}};
    return n;
}
const std::vector<std::pair<std::string, GridAxis>>& EnumNames(GridAxis) {
    static const std::vector<std::pair<std::string, GridAxis>> n = {{"Horizontal", GridAxis::Horizontal},
                                                                   {"Vertical", GridAxis::Vertical}};
    return n;
}
const std::vector<std::pair<std::string, GridConstraint>>& EnumNames(GridConstraint) {
    static const std::vector<std::pair<std::string, GridConstraint>> n = {
        {"Flexible", GridConstraint::Flexible},
        {"FixedColumnCount", GridConstraint::FixedColumnCount},
        {"FixedRowCount", GridConstraint::FixedRowCount}};
    return n;
}

GridLayoutGroup::Key GridLayoutGroup::KeyNow(Vector2 size, uint64_t subtree) const {
    return {padding, cellSize, spacing, size, startCorner, startAxis, childAlignment, constraint, constraintCount, subtree};
}

bool GridLayoutGroup::FieldsChanged() const {
    // The stored size and stamp are passed back in, so they compare equal and only the grid's own
    // fields can differ.
    return !placed_ || placedEnabled_ != IsActiveAndEnabled() || !(KeyNow(key_.size, key_.subtree) == key_);
}

void GridLayoutGroup::SetLayout() {
    // Recorded before the early return, so a disabled grid remembers that state too.
    placedEnabled_ = IsActiveAndEnabled();
    if (busy_ || !placedEnabled_) return;
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    // A call that comes back in while this one runs returns at the check above, so each exit from
    // here on has to clear the flag.
    busy_ = true;
    const Vector2 ownSize = self->Size();
    Key key = KeyNow(ownSize, transform().SubtreeStamp());
    if (placed_ && key == key_) {
        busy_ = false;
        return;
    }
    std::vector<RectTransform*>& items = items_;
    items.clear();
    for (Transform* c : transform().Children())
        if (c->entity().ActiveInHierarchy())
            if (auto* r = c->entity().GetComponent<RectTransform>()) items.push_back(r);
    const int n = int(items.size());
    const Vector2 size = ownSize;
    const float cw = cellSize.x, ch = cellSize.y;
    int countX = 1, countY = 1;
    // A count of 0 or less is taken as 1, which also keeps the divisions below valid.
    int k = std::max(constraintCount, 1);
    if (constraint == GridConstraint::FixedColumnCount) {
        countX = k;
        // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
        countY = std::max(1, (n + k - 1) / k);
    } else if (constraint == GridConstraint::FixedRowCount) {
        countY = k;
        countX = std::max(1, (n + k - 1) / k);
    } else {
        // as many cells as fit; a tiny allowance keeps an exact fit from rounding down
        float fx = cw + spacing.x, fy = ch + spacing.y;
        // A row of cells has one gap fewer than cells, so one spacing is added before dividing:
        // width 320, cells of 100 and spacing 10 give 330 / 110 = 3. A step of zero or less can't
        // be divided by and gets a huge count, which the clamps below cut down.
        countX = fx <= 0 ? 1 << 20 : std::max(1, int(std::floor((size.x - padding.Horizontal() + spacing.x + 0.001f) / fx)));
        countY = fy <= 0 ? 1 << 20 : std::max(1, int(std::floor((size.y - padding.Vertical() + spacing.y + 0.001f) / fy)));
    }
    int perMain, actualX, actualY;
    if (startAxis == GridAxis::Horizontal) {
        perMain = countX;
        // The block is measured by the cells in use: 2 children where 5 columns fit give 2, so
        // alignment works on those two.
        actualX = std::clamp(countX, 1, std::max(n, 1));
        actualY = std::clamp(countY, 1, std::max(1, (n + perMain - 1) / perMain));
    } else {
        perMain = countY;
        actualY = std::clamp(countY, 1, std::max(n, 1));
        actualX = std::clamp(countX, 1, std::max(1, (n + perMain - 1) / perMain));
    }
    const float needX = actualX * cw + (actualX - 1) * spacing.x;
    const float needY = actualY * ch + (actualY - 1) * spacing.y;
    const int align = int(childAlignment);
    // The alignment is read as column + 3 * row. Column 0, 1 or 2 puts none, half or all of the
    // spare width before the block, so 60 spare units with a centred column start it 30 in.
    const float startX = padding.left + (size.x - padding.Horizontal() - needX) * (align % 3) * 0.5f;
    const float startY = padding.top + (size.y - padding.Vertical() - needY) * (align / 3) * 0.5f;
    // Relies on the order of GridCorner: odd values are the right corners, values 2 and 3 the
    // lower ones.
    const bool flipX = int(startCorner) % 2 == 1, flipY = int(startCorner) / 2 == 1;
    for (int i = 0; i < n; ++i) {
        int px = startAxis == GridAxis::Horizontal ? i % perMain : i / perMain;
        int py = startAxis == GridAxis::Horizontal ? i / perMain : i % perMain;
        if (flipX) px = actualX - 1 - px;
        if (flipY) py = actualY - 1 - py;
        RectTransform& r = *items[i];
        // cells hang from the top-left corner of the grid, y downwards
        r.SetAnchorMin(Vector2(0, 1));
        r.SetAnchorMax(Vector2(0, 1));
        r.SetSizeDelta(cellSize);
        float x = startX + (cw + spacing.x) * px;
        float y = startY + (ch + spacing.y) * py;
        // The position is that of the child's pivot: a 100 by 100 cell at x 110, y 0 with pivot
        // (0.5, 0.5) goes to (160, -50).
        r.SetAnchoredPosition(Vector2(x + cw * r.Pivot().x, -y - ch * (1 - r.Pivot().y)));
    }
    key.subtree = transform().SubtreeStamp();  // after its own writes
    key_ = key;
    placed_ = true;
    busy_ = false;
}

}  // namespace engine
