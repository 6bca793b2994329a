#pragma once

#include <QProxyStyle>

// The program's style: the style Qt chose (the platform's, or the one asked
// for with -style), drawing everything as that style does, with one thing
// put off. Every toolbar has an overflow button whose picture Qt reads from
// its resources when the toolbar is made, and the first picture read has Qt
// load every image format plugin to ask each whether it reads PNG; the
// window's toolbars never overflow, so that picture is read when the button
// is first drawn, and the plugins stay unloaded unless something asks for a
// format only a plugin reads.
class TWindowStyle : public QProxyStyle {
public:
    // Over a style of the same kind as `current`, which stays its owner's.
    explicit TWindowStyle(const QStyle& current);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
