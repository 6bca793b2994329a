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
    if (!Ops::Send(connection_, Records<Table>())) {
        return TOutcome::Failure(SendErrorCaption, Ops::SendError);
    }
    return TOutcome::Success();
}

template <typename Table> TOutcome TSession::UnmarkWhatTheGaugeHolds() {
    using Ops = TTableOps<Table>;
    using Record = typename Ops::Record;
    Table& table = Records<Table>();
    const bool read = Ops::ReadAllBytes(connection_, [&](std::uint16_t n, TRecordBytes held) {
        // Compared as the send would lay the record out: repaired first.
        Record wanted = table[n - 1];
        if (!wanted.CheckParameters()) {
            wanted.SetDefaults();
        }
        std::array<std::uint8_t, BulkBufferSize> bytes{};
        Ops::Encode(wanted, bytes);
        if (std::equal(bytes.begin(), bytes.begin() + Record::DeviceRecordSize, held.begin())) {
            table[n - 1].Changed = false;
        }
    });
    return read ? TOutcome::Success() : TOutcome::Failure(ReceiveErrorCaption, Ops::ReceiveError);
}

#define EMAT_SESSION_OPERATIONS(Table)                                                             \
    template TOutcome TSession::Load<Table>(const std::string&, TValueRepairs*);                   \
    template void TSession::Save<Table>(const std::string&);                                       \
    template TOutcome TSession::Receive<Table>();                                                  \
    template TOutcome TSession::Send<Table>();                                                     \
    template TOutcome TSession::UnmarkWhatTheGaugeHolds<Table>();
EMAT_SESSION_OPERATIONS(TEMATConfigs)
EMAT_SESSION_OPERATIONS(TMaterialConfigs)
