#pragma once

#include "app/Clock.h"
#include "model/StringsConst.h"
#include "session/Session.h"

#include <QObject>

#include <functional>

class QWidget;

// The transfers of both pages, one at a time: whether one runs now, the
// gauge looked for once more before one starts, and the link recovered
// after one that lost it. Whoever shows the commands or the connection
// follows stateChanged.
class TTransferRunner : public QObject {
    Q_OBJECT
public:
    // Boxes go over `window`; the pause before a reopen goes through `clock`.
    TTransferRunner(TSession& session, TClock& clock, QWidget& window);

    // True from the start to the end of a receive, a send or a compare.
    bool Running() const { return running_; }
    // Whether a transfer may start now. A connection found lost is first
    // recovered as a gauge's arrival opens it; when that finds no gauge the
    // operator is told so under `caption`.
    bool GaugeReady(TMessageNumber caption);
    // Runs `transfer` with every command held off until it ends; after a
    // failure that lost the link, the gauge is looked for once more.
    TOutcome Transfer(const std::function<TOutcome()>& transfer);
    // Waits a second and opens the link again (TSession::RecoverLink).
    void RecoverLink();

signals:
    // A transfer started or ended, or the link was opened again.
    void stateChanged();

private:
    TSession& session_;
    TClock& clock_;
    QWidget& window_;
    bool running_ = false;
};
