#pragma once

#include <QString>
#include <QTemporaryDir>

#include <optional>

class QCoreApplication;
class QTranslator;

// Qt's own texts (the file dialogs' buttons, Yes and No) in Russian, as the
// window's own are: Qt's translation from its translations folder, or from a
// "translations" folder beside the program. The translator, owned by the
// application, or null when none is found; Qt's texts then stay English.
QTranslator* InstallQtRussianTranslation(QCoreApplication& application);

// Qt keeps per-user settings of its own behind the program's back: the file
// dialogs write their history and last folder into "QtProject.conf" of the
// user's config folder. While this lives they go into a folder of this run
// instead, removed at its end: "emat-manager-qt-PID" in the user's private
// runtime folder (XDG_RUNTIME_DIR, when nobody else may enter it), which Qt
// makes only when it first writes there, else a temporary folder made now.
// Make it before the first dialog.
class TPrivateQtSettings {
public:
    TPrivateQtSettings();
    // Qt's settings go back to the user's config folder.
    ~TPrivateQtSettings();
    TPrivateQtSettings(const TPrivateQtSettings&) = delete;
    TPrivateQtSettings& operator=(const TPrivateQtSettings&) = delete;

    // Where Qt's settings go; empty when no such folder could be had.
    const QString& Folder() const { return folder_; }

private:
    QString folder_;
    std::optional<QTemporaryDir> temporary_;
};
