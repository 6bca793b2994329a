// Where Qt looks for its plugins and texts when deployed beside a program.
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

#include <gtest/gtest.h>

namespace {

#ifdef Q_OS_WIN

// The qt.conf beside the program keeps Qt inside the program's folder: with
// none, Qt would take the folder above its DLLs as its prefix and load
// plugins from a "plugins" folder there, wherever the program was unpacked.
TEST(QtDeploymentTest, QtLooksForPluginsOnlyInTheProgramsFolder) {
    const QDir program(QCoreApplication::applicationDirPath());
    EXPECT_EQ(QDir(QLibraryInfo::path(QLibraryInfo::PrefixPath)), program);
    EXPECT_EQ(QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)), program);
    for (const QString& path : QCoreApplication::libraryPaths()) {
        EXPECT_EQ(QDir(path), program) << path.toStdString();
    }
    EXPECT_EQ(QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
              QDir(program.filePath(QStringLiteral("translations"))));
}

#endif

} // namespace
