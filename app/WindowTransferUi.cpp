#include "app/WindowTransferUi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

TWindowTransferUi::TWindowTransferUi(QWidget* mainWindow, TClock& clock)
    : mainWindow_(mainWindow), clock_(clock), progressForm_(new TProgressForm(mainWindow)) {}

TWindowTransferUi::~TWindowTransferUi() {
    // A cursor left set by an interrupted transfer must not outlive it.
    while (busyDepth_ > 0) {
        EndBusyCursor();
    }
    if (mainWindow_ == nullptr) {
        delete progressForm_.data();
    }
}

void TWindowTransferUi::centre(QWidget& window) const {
    QRect frame = window.frameGeometry();
    if (mainWindow_ != nullptr) {
        frame.moveCenter(mainWindow_->frameGeometry().center());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        frame.moveCenter(screen->availableGeometry().center());
    }
    if (frame.topLeft() != window.frameGeometry().topLeft()) {
        window.move(frame.topLeft());
    }
}

void TWindowTransferUi::ShowProgress(std::string_view caption) {
    if (progressForm_.isNull()) {
        progressForm_ = new TProgressForm(mainWindow_);
    }
    TProgressForm& form = *progressForm_;
    form.setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    form.Gauge1->setValue(0);
    form.SetRunning(true);

    centre(form);
    form.show();
    // The frame is known only once the window is up: centre it again on it.
    centre(form);
    form.raise();
    // The first record may block the thread for a while (a write's pause):
    // the window must be on the screen and painted before it does. A window
    // system maps a new window when it likes, so wait for that, briefly and
    // boundedly, then paint at once. Input waits.
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    } while ((form.windowHandle() == nullptr || !form.windowHandle()->isExposed()) &&
             waited.elapsed() < 500);
    form.repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWindowTransferUi::SetProgress(int percent) {
    if (progressForm_.isNull()) {
        return;
    }
    progressForm_->Gauge1->setValue(std::clamp(percent, 0, 100));
    // Painted now: the thread may block in the pause after a write.
    if (progressForm_->isVisible()) {
        progressForm_->Gauge1->repaint();
    }
}

void TWindowTransferUi::HideProgress() {
    if (!progressForm_.isNull()) {
        progressForm_->SetRunning(false);
        progressForm_->hide();
    }
}

void TWindowTransferUi::BeginBusyCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++busyDepth_;
}

void TWindowTransferUi::EndBusyCursor() {
    // Never restores a cursor that some other code set.
    if (busyDepth_ == 0) {
        return;
    }
    --busyDepth_;
    QGuiApplication::restoreOverrideCursor();
}

void TWindowTransferUi::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

bool TWindowTransferUi::StopRequested() {
    return !progressForm_.isNull() && progressForm_->StopRequested();
}

void TWindowTransferUi::Wait(int milliseconds) {
    clock_.Wait(milliseconds);
}
