#include "app/FileDialog.h"

#include <QFileDialog>
#include <QQueue>

#include <utility>

namespace {

struct TestState {
    bool on = false;
    QQueue<QString> names;
    QList<FileDialog::Request> requests;
};

TestState& testState() {
    static TestState state;
    return state;
}

// A dialog object rather than the static helpers, which ignore the default suffix.
QString run(FileDialog::Kind kind, QWidget* parent, const QString& title, const QString& filter,
            const QString& defaultSuffix) {
    TestState& state = testState();
    if (state.on) {
        state.requests.append({kind, title, filter, defaultSuffix, parent});
        return state.names.isEmpty() ? QString() : state.names.dequeue();
    }
    QFileDialog dialog(parent, title);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    if (kind == FileDialog::Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString FileDialog::OpenFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& defaultSuffix) {
    return run(Kind::Open, parent, title, filter, defaultSuffix);
}

QString FileDialog::SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                 const QString& defaultSuffix) {
    return run(Kind::Save, parent, title, filter, defaultSuffix);
}

void FileDialog::setTestMode(bool on) {
    TestState& state = testState();
    state.on = on;
    state.names.clear();
    state.requests.clear();
}

void FileDialog::setNextFileName(const QString& path) {
    testState().names.enqueue(path);
}

qsizetype FileDialog::pendingFileNames() {
    return testState().names.size();
}

QList<FileDialog::Request> FileDialog::takeRequests() {
    return std::exchange(testState().requests, {});
}
