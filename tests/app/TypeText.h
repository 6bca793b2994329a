#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types `text` into `widget` one key press per character. Unlike
// QTest::keyClicks it carries characters outside Latin-1 (Cyrillic, CJK).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const char32_t character : text.toUcs4()) {
        const char32_t one[] = {character};
        const QString single = QString::fromUcs4(one, 1);
        const auto key = static_cast<Qt::Key>(QString(single).toUpper().toUcs4().value(0));
        QTest::sendKeyEvent(QTest::Click, widget, key, single, Qt::NoModifier);
    }
}
