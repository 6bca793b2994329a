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
        changedAll<Table>();
        return TOutcome::Failure(FileLoadErrorCaption, Ops::RefusedFile);
    }
    connection_.SetConfigsVersions(versions);
    Selected<Table>() = &Records<Table>()[0];
    setUnsaved<Table>(false);
    changedAll<Table>();
    return TOutcome::Success();
}

template <typename Table> void TSession::Save(const std::string& path) {
    TTableOps<Table>::Save(path, Records<Table>(), DeviceState());
    setUnsaved<Table>(false);
}

template <typename Table> TOutcome TSession::Receive() {
    using Ops = TTableOps<Table>;
    // Told also after a failure: the records before the failing one hold
    // the gauge's data now.
    const bool received = Ops::Receive(connection_, Records<Table>());
    if (received) {
        Selected<Table>() = &Records<Table>()[0];
        setUnsaved<Table>(false);
    }
    changedAll<Table>();
    return received ? TOutcome::Success()
                    : TOutcome::Failure(ReceiveErrorCaption, Ops::ReceiveError);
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
    // Told also after a failure: the records sent before it are unmarked.
    const bool sent = Ops::Send(connection_, table);
    if (sent) {
        setUnsaved<Table>(false);
    }
    changedAll<Table>();
    return sent ? TOutcome::Success() : TOutcome::Failure(SendErrorCaption, Ops::SendError);
}

template <typename Table> void TSession::RecordEdited(std::uint16_t number) {
    Records<Table>().at(number - 1).Changed = true;
    setUnsaved<Table>(true);
    changed<Table>(number, number);
}

template <typename Table>
void TSession::Rename(std::uint16_t number, const std::string& nameCp1251) {
    auto& record = Records<Table>().at(number - 1);
    record.Name = nameCp1251;
    record.Changed = true;
    setUnsaved<Table>(true);
    changed<Table>(number, number);
}

template <typename Table> void TSession::SetMark(std::uint16_t number, bool marked) {
    Records<Table>().at(number - 1).Changed = marked;
    setUnsaved<Table>(true);
    changed<Table>(number, number);
}

template <typename Table> void TSession::SetAllMarks(bool marked) {
    for (auto& record : Records<Table>()) {
        record.Changed = marked;
    }
    setUnsaved<Table>(true);
    changedAll<Table>();
}

#define EMAT_SESSION_OPERATIONS(Table)                                                             \
    template TOutcome TSession::Load<Table>(const std::string&, TValueRepairs*);                   \
    template void TSession::Save<Table>(const std::string&);                                       \
    template TOutcome TSession::Receive<Table>();                                                  \
    template TOutcome TSession::Send<Table>();                                                     \
    template void TSession::RecordEdited<Table>(std::uint16_t);                                    \
    template void TSession::Rename<Table>(std::uint16_t, const std::string&);                      \
    template void TSession::SetMark<Table>(std::uint16_t, bool);                                   \
    template void TSession::SetAllMarks<Table>(bool);
EMAT_SESSION_OPERATIONS(TEMATConfigs)
EMAT_SESSION_OPERATIONS(TMaterialConfigs)
