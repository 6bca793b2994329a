#include "app/ToolbarIcons.h"

#include <stdexcept>
#include <string>

QString ToolbarPicturePath(TToolbarPicture picture) {
    switch (picture) {
    case TToolbarPicture::Send:
        return QStringLiteral(":/icons/send.png");
    case TToolbarPicture::Receive:
        return QStringLiteral(":/icons/receive.png");
    case TToolbarPicture::Open:
        return QStringLiteral(":/icons/open.png");
    case TToolbarPicture::Save:
        return QStringLiteral(":/icons/save.png");
    case TToolbarPicture::Compare:
        return QStringLiteral(":/icons/compare.png");
    }
    throw std::invalid_argument(std::string(__FILE__) + ":" + std::to_string(__LINE__) +
                                ": no toolbar picture " +
                                std::to_string(static_cast<int>(picture)));
}

QIcon ToolbarIcon(TToolbarPicture picture) {
    // Both drawings go in: QIcon would look for the doubled one only when the
    // screen is scaled at the moment the icon is made, not when the window
    // moves to a scaled screen later.
    const QString path = ToolbarPicturePath(picture);
    QString doubled = path;
    doubled.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
    QIcon icon;
    icon.addFile(path, QSize(ToolbarPictureWidth, ToolbarPictureHeight));
    icon.addFile(doubled, QSize(2 * ToolbarPictureWidth, 2 * ToolbarPictureHeight));
    return icon;
}
