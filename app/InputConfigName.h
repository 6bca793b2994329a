#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <string>

class TEditStrParFormWithForbidden;

// The characters a configuration name must not hold.
QString ConfigNameForbiddenChars();

// Asks for a new configuration name in `dialog`, placed by the pointer at
// `pointerGlobal` and kept wholly on that pointer's screen. The entry offers
// size - 1 positions, in upper case. Returns the new name as Windows-1251
// bytes (size - 1 of them, blanks after a short name, each yo letter made a
// plain "е"), or `oldNameCp1251` when the operator cancels or enters only
// blanks (the latter is reported).
std::string InputConfigName(TEditStrParFormWithForbidden& dialog, const std::string& oldNameCp1251,
                            int size, const QString& labelText, const QPoint& pointerGlobal);

// Where the dialog goes for a pointer at `pointer`: its entry field starts
// under the pointer, and the whole frame lies within `screenArea`.
QPoint ConfigNameDialogPosition(const TEditStrParFormWithForbidden& dialog, const QPoint& pointer,
                                const QRect& screenArea);

// A name entered elsewhere than the dialog (a cell of the table view, a
// paste), by the dialog's rules: upper case, blanks after it not counted, at
// most size - 1 characters, none forbidden, not only blanks. The name as
// InputConfigName returns it, or the refusal's caption and text.
struct TConfigNameEntry {
    std::optional<std::string> nameCp1251;
    QString caption;
    QString text;
};
TConfigNameEntry ConfigNameFromText(const QString& text, int size);
