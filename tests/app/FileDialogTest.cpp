#include "app/FileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(FileDialog::Kind)

namespace {

struct SeenDialog {
    QString title;
    QStringList filters;
    QString suffix;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    bool confirmsOverwrite = true;
    QWidget* parent = nullptr;
};

QString run(FileDialog::Kind kind, QWidget* parent, const QString& title, const QString& filter,
            const QString& suffix) {
    return kind == FileDialog::Kind::Save ? FileDialog::SaveFileName(parent, title, filter, suffix)
                                          : FileDialog::OpenFileName(parent, title, filter, suffix);
}

} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { FileDialog::setTestMode(false); }

    void testModeRecordsRequestsAndAnswersFromTheQueue() {
        FileDialog::setTestMode(true);
        QWidget parent;
        FileDialog::setNextFileName("/tmp/a.ecf");
        FileDialog::setNextFileName("");
        QCOMPARE(FileDialog::SaveFileName(&parent, "Сохранить ЭМАП в файл...",
                                          "EMAT configs (*.ecf)", "ecf"),
                 QString("/tmp/a.ecf"));
        QCOMPARE(FileDialog::OpenFileName(nullptr, "Загрузить Материал из файла...",
                                          "Material configs (*.mcf)", "mcf"),
                 QString());
        QCOMPARE(FileDialog::OpenFileName(nullptr, "t", "f", "s"), QString()); // queue empty

        const QList<FileDialog::Request> requests = FileDialog::takeRequests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].kind, FileDialog::Kind::Save);
        QCOMPARE(requests[0].title, QString("Сохранить ЭМАП в файл..."));
        QCOMPARE(requests[0].filter, QString("EMAT configs (*.ecf)"));
        QCOMPARE(requests[0].defaultSuffix, QString("ecf"));
        QCOMPARE(requests[0].parent, &parent);
        QCOMPARE(requests[1].kind, FileDialog::Kind::Open);
        QCOMPARE(requests[1].title, QString("Загрузить Материал из файла..."));
        QCOMPARE(requests[1].filter, QString("Material configs (*.mcf)"));
        QCOMPARE(requests[1].defaultSuffix, QString("mcf"));
        QVERIFY(FileDialog::takeRequests().isEmpty());
    }

    void realDialogIsSetUpAndAddsTheSuffix_data() {
        QTest::addColumn<FileDialog::Kind>("kind");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen"); // relative to the folder; empty = cancelled
        QTest::newRow("save, name without suffix") << FileDialog::Kind::Save << true << "tables"
                                                   << "tables.ecf";
        QTest::newRow("save over an existing file asks nothing")
            << FileDialog::Kind::Save << true << "existing.ecf"
            << "existing.ecf";
        QTest::newRow("save cancelled") << FileDialog::Kind::Save << false << "tables"
                                        << "";
        QTest::newRow("open a name that does not exist")
            << FileDialog::Kind::Open << true << "missing"
            << "missing.ecf";
        QTest::newRow("open an existing file") << FileDialog::Kind::Open << true << "existing.ecf"
                                               << "existing.ecf";
        QTest::newRow("open cancelled") << FileDialog::Kind::Open << false << "existing.ecf"
                                        << "";
    }

    void realDialogIsSetUpAndAddsTheSuffix() {
        QFETCH(FileDialog::Kind, kind);
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile existing(folder.filePath("existing.ecf"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();

        QWidget parent;
        SeenDialog seen;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            seen = {dialog->windowTitle(),   dialog->nameFilters(),
                    dialog->defaultSuffix(), dialog->acceptMode(),
                    dialog->fileMode(),      !dialog->testOption(QFileDialog::DontConfirmOverwrite),
                    dialog->parentWidget()};
            dialog->setDirectory(folder.path());
            dialog->selectFile(typed);
            if (accept) {
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
        });
        const QString result = run(kind, &parent, "Title", "EMAT configs (*.ecf)", "ecf");

        QCOMPARE(seen.title, QString("Title"));
        QCOMPARE(seen.filters, QStringList{"EMAT configs (*.ecf)"});
        QCOMPARE(seen.suffix, QString("ecf"));
        QCOMPARE(seen.parent, &parent);
        if (kind == FileDialog::Kind::Save) {
            QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
            QVERIFY(!seen.confirmsOverwrite);
        } else {
            QCOMPARE(seen.acceptMode, QFileDialog::AcceptOpen);
            QCOMPARE(seen.fileMode, QFileDialog::AnyFile);
        }
        QCOMPARE(result, chosen.isEmpty() ? QString() : folder.filePath(chosen));
        // Nothing else came up: no question of the dialog's own.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

QTEST_MAIN(FileDialogTest)
#include "FileDialogTest.moc"
