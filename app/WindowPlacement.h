#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the window goes: its designed place where the whole frame fits in
// the screen's available area, else moved in just far enough (and to the
// area's top left corner where the frame is larger than the area), so that
// no part of it is off the screen at any scale.
QPoint PlacedWithin(const QRect& available, const QSize& frame, const QPoint& wanted);

// The designed place of the main window's frame.
inline constexpr QPoint MainWindowPlace{335, 151};
