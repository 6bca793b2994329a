#pragma once

#include "app/Clock.h"
#include "app/ProgressUnit.h"
#include "device/TransferUi.h"

#include <QPointer>

class QWidget;

// The transfers' user interface in the window: the progress window centred
// on the main window, the application-wide hourglass cursor, the event loop
// between two records, and the clock for the pause after each write.
class TWindowTransferUi : public TTransferUi {
public:
    // The progress window is created at once, hidden, owned by `mainWindow`.
    TWindowTransferUi(QWidget* mainWindow, TClock& clock);
    ~TWindowTransferUi() override;
    TWindowTransferUi(const TWindowTransferUi&) = delete;
    TWindowTransferUi& operator=(const TWindowTransferUi&) = delete;

    // A new progress window when the last one was closed (and so disposed of).
    void ShowProgress(std::string_view caption) override;
    void SetProgress(int percent) override;
    void HideProgress() override;
    void BeginBusyCursor() override;
    void EndBusyCursor() override;
    void ProcessPendingEvents() override;
    void Wait(int milliseconds) override;
    bool StopRequested() override;

    // The current progress window; null once it has been closed and until
    // the next ShowProgress.
    TProgressForm* ProgressForm() const { return progressForm_; }
    int BusyCursorDepth() const { return busyDepth_; }

private:
    void centre(QWidget& window) const;

    QWidget* mainWindow_;
    TClock& clock_;
    QPointer<TProgressForm> progressForm_;
    int busyDepth_ = 0;
};
