#pragma once

#include "model/StringsConst.h"
#include "session/TableKind.h"

#include <QString>

// The window shows the Russian column of the message table.
inline QString Text(TMessageNumber number) {
    const std::string_view text = Message(number, TLanguage::Russian);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The file dialogs' filter and default extension of each kind.
inline QString FileFilter(TableKind kind) {
    return kind == TableKind::EMAT ? "EMAT configs (*.ecf)" : "Material configs (*.mcf)";
}
inline QString FileSuffix(TableKind kind) {
    return kind == TableKind::EMAT ? "ecf" : "mcf";
}
