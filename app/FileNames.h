#pragma once

#include <QFile>
#include <QString>

#include <filesystem>
#include <string>

// A file name from the dialogs as the layers below take it. On Windows they
// take UTF-8 and speak UTF-16 to the system, so every name works, also one
// the ANSI code page cannot hold; elsewhere a name is the bytes the file
// system holds, in the locale's encoding.
inline std::string SessionFileName(const QString& path) {
#ifdef Q_OS_WIN
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// A file name of the layers below, as the window shows it.
inline QString DialogFileName(const std::string& sessionName) {
#ifdef Q_OS_WIN
    return QString::fromStdString(sessionName);
#else
    return QFile::decodeName(QByteArray::fromStdString(sessionName));
#endif
}

// A folder the layers below name, as the dialogs take it: the inverse of
// SessionFileName. Not through std::filesystem's own conversion, which
// throws on a name whose bytes are not UTF-8 (a home named in Windows-1251).
inline QString DialogFolderName(const std::filesystem::path& folder) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(folder.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(folder.native()));
#endif
}
