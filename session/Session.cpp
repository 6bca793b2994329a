#include "session/Session.h"

#include "session/TableOps.h"

#include <algorithm>

TSession::TSession(TTransferUi& ui, TLinkLibrarySearch search, TLanguage language,
                   const TFormatSettings& format)
    : EMATConfigs(MakeConfigTable<TEMATConfigs>(format)),
      MaterialConfigs(MakeConfigTable<TMaterialConfigs>(format)),
      connection_(ui, std::move(search), language), language_(language), format_(format) {}

void TSession::ReopenDevice() {
    connection_.CloseUSBDevice();
    connection_.OpenUSBDevice();
}

template <typename Table> TOutcome TSession::Load(const std::string& path, TValueRepairs* repairs) {
    using Ops = TTableOps<Table>;
    TConfigsVersions versions = DeviceState();
    if (!Ops::Load(path, Records<Table>(), versions, repairs)) {
        Selected<Table>() = nullptr;
        return TOutcome::Failure(FileLoadErrorCaption, Ops::RefusedFile);
    }
    connection_.SetConfigsVersions(versions);
    Selected<Table>() = &Records<Table>()[0];
    return TOutcome::Success();
}

template <typename Table> void TSession::Save(const std::string& path) {
    TTableOps<Table>::Save(path, Records<Table>(), DeviceState());
}

template <typename Table> TOutcome TSession::Receive() {
    using Ops = TTableOps<Table>;
    if (!Ops::Receive(connection_, Records<Table>())) {
        return TOutcome::Failure(ReceiveErrorCaption, Ops::ReceiveError);
    }
    Selected<Table>() = &Records<Table>()[0];
    return TOutcome::Success();
}

template <typename Table> TOutcome TSession::Send() {
    using Ops = TTableOps<Table>;
    Table& table = Records<Table>();
    lastBackup_.clear();
    const bool marked =
        std::any_of(table.begin(), table.end(), [](const auto& record) { return record.Changed; });
    if (marked && backups_.enabled && connection_.ReadyForTransfer()) {
        if (TOutcome backedUp = backUpGaugeTable<Table>(); !backedUp) {
            return backedUp;
        }
    }
    if (!Ops::Send(connection_, table)) {
        return TOutcome::Failure(SendErrorCaption, Ops::SendError);
    }
    return TOutcome::Success();
}

#define EMAT_SESSION_OPERATIONS(Table)                                                             \
    template TOutcome TSession::Load<Table>(const std::string&, TValueRepairs*);                   \
    template void TSession::Save<Table>(const std::string&);                                       \
    template TOutcome TSession::Receive<Table>();                                                  \
    template TOutcome TSession::Send<Table>();
EMAT_SESSION_OPERATIONS(TEMATConfigs)
EMAT_SESSION_OPERATIONS(TMaterialConfigs)
