#include "app/WindowPlacement.h"

#include <algorithm>

QPoint PlacedWithin(const QRect& available, const QSize& frame, const QPoint& wanted) {
    // The furthest right and down the frame may start and still end inside.
    const int right =
        std::max(available.left(), available.left() + available.width() - frame.width());
    const int bottom =
        std::max(available.top(), available.top() + available.height() - frame.height());
    return {std::clamp(wanted.x(), available.left(), right),
            std::clamp(wanted.y(), available.top(), bottom)};
}
