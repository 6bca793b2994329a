#pragma once

#include <QIcon>
#include <QString>

// The toolbar pictures, 53 × 52, numbered as the window's image list; the
// compare's and the table view's come after the four of the original tool.
enum class TToolbarPicture {
    Send = 0,
    Receive = 1,
    Open = 2,
    Save = 3,
    Compare = 4,
    Table = 5,
    Journal = 6
};

// The picture's resource path, ":/icons/send.png" and so on; a drawing at
// twice the size, "send@2x.png", stands beside each for screens scaled to 200 %.
QString ToolbarPicturePath(TToolbarPicture picture);

// The picture as an icon.
QIcon ToolbarIcon(TToolbarPicture picture);

// The size every picture is drawn at.
inline constexpr int ToolbarPictureWidth = 53;
inline constexpr int ToolbarPictureHeight = 52;
