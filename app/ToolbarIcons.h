#pragma once

#include <QIcon>
#include <QString>

// The toolbar pictures, 53 × 52, numbered as the window's image list; the
// compare's comes after the four of the original tool.
enum class TToolbarPicture { Send = 0, Receive = 1, Open = 2, Save = 3, Compare = 4 };

// The picture's resource path, ":/icons/send.svg" and so on.
QString ToolbarPicturePath(TToolbarPicture picture);

// The picture as an icon. Use this rather than the bare path: it makes sure
// the pictures linked in from this static library are registered first.
QIcon ToolbarIcon(TToolbarPicture picture);

// The size every picture is drawn at.
inline constexpr int ToolbarPictureWidth = 53;
inline constexpr int ToolbarPictureHeight = 52;
