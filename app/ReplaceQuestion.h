#pragma once

#include "app/FileNames.h"
#include "app/MessageBox.h"
#include "app/WindowTexts.h"
#include "platform/SafeFile.h"

// Whether a save may write `path` chosen in a save dialog: a name not taken,
// or the operator's yes to the overwrite question. A name taken counts, a
// link to nothing included: saving creates its target.
inline bool MayReplace(QWidget* parent, const QString& path) {
    return !platform::NameTaken(SessionFileName(path)) ||
           MessageBox::Question(parent, Text(ProgramTitle), Text(OverwriteQuestion)) ==
               MessageBox::Yes;
}
