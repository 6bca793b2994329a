#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP end the event loop instead of the process, so
// that what the program holds is taken down as at a normal end (the private
// folder of Qt's settings is removed). The handler only writes the signal's
// number into a pipe; the loop reads it and ends, without the close question
// (the system ending the program is not the operator closing it, and nobody
// would answer). Make this before anything
// that needs taking down, and call EndAsSignalled() once all of it is gone:
// the program then ends by the signal, as its parent expects. Without POSIX
// signals (Windows) it does nothing.
class TQuitOnSignals : public QObject {
public:
    TQuitOnSignals();
    ~TQuitOnSignals() override;
    TQuitOnSignals(const TQuitOnSignals&) = delete;
    TQuitOnSignals& operator=(const TQuitOnSignals&) = delete;

    // The signal that ended the loop, 0 for none.
    int Received() const { return received_; }

private:
    void readSignal();

    int received_ = 0;
    QSocketNotifier* notifier_ = nullptr;
};

// Ends the process by `signal` with the system's default action (the
// handlers above put back), as it would have without them; returns for 0.
void EndAsSignalled(int signal);
