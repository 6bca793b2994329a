#include "app/ToolbarIcons.h"

#include <QtGlobal>

#include <stdexcept>
#include <string>

// Q_INIT_RESOURCE must stand outside any namespace.
static void registerIcons() {
    Q_INIT_RESOURCE(icons);
}

// The linker leaves the pictures' registration out of a static library
// unless something calls it.
static void ensureRegistered() {
    static const bool registered = (registerIcons(), true);
    (void)registered;
}

QString ToolbarPicturePath(TToolbarPicture picture) {
    ensureRegistered();
    switch (picture) {
    case TToolbarPicture::Send:
        return QStringLiteral(":/icons/send.svg");
    case TToolbarPicture::Receive:
        return QStringLiteral(":/icons/receive.svg");
    case TToolbarPicture::Open:
        return QStringLiteral(":/icons/open.svg");
    case TToolbarPicture::Save:
        return QStringLiteral(":/icons/save.svg");
    case TToolbarPicture::Compare:
        return QStringLiteral(":/icons/compare.svg");
    }
    throw std::invalid_argument(std::string(__FILE__) + ":" + std::to_string(__LINE__) +
                                ": no toolbar picture " +
                                std::to_string(static_cast<int>(picture)));
}

QIcon ToolbarIcon(TToolbarPicture picture) {
    return QIcon(ToolbarPicturePath(picture));
}
