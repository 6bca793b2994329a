#include "app/TransferRunner.h"

#include "app/MessageBox.h"
#include "app/WindowTexts.h"
#include "device/ScopeExit.h"

TTransferRunner::TTransferRunner(TSession& session, TClock& clock, QWidget& window)
    : session_(session), clock_(clock), window_(window) {}

void TTransferRunner::RecoverLink() {
    session_.RecoverLink([this](int milliseconds) { clock_.Wait(milliseconds); });
}

bool TTransferRunner::GaugeReady(TMessageNumber caption) {
    if (session_.Connection().ReadyForTransfer()) {
        return true;
    }
    // Lost in an exchange, or never found: looked for once more, as on arrival.
    RecoverLink();
    emit stateChanged();
    if (session_.Connection().ReadyForTransfer()) {
        return true;
    }
    MessageBox::Error(&window_, Text(caption), Text(NoUSBDeviceText));
    return false;
}

TOutcome TTransferRunner::Transfer(const std::function<TOutcome()>& transfer) {
    running_ = true;
    emit stateChanged();
    ScopeExit ended([this] {
        running_ = false;
        // Whatever the transfer did to the connection shows at once.
        emit stateChanged();
    });
    TOutcome outcome = transfer();
    // An exchange that failed lost the link, though the gauge may well be
    // there still: it is looked for once more, as a device change does.
    if (!outcome && session_.LinkLost()) {
        RecoverLink();
    }
    return outcome;
}
