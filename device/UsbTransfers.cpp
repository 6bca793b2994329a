// The record exchanges and the whole-table transfers of TUsbConnection; the
// connection itself (open, close, identify, result codes) is in
// UsbConnectionsUnit.cpp.
#include "device/UsbConnectionsUnit.h"

#include "device/ScopeExit.h"

#include <algorithm>

int ProgressPercent(std::size_t done, std::size_t count) {
    const std::size_t whole = done * 100 / count;
    const std::size_t remainder = done * 100 % count;
    const bool up = 2 * remainder > count || (2 * remainder == count && whole % 2 == 1);
    return static_cast<int>(whole + (up ? 1 : 0));
}

void TUsbConnection::setCommand(std::uint8_t command, std::uint16_t number) {
    // The record number travels high byte first.
    serviceBuffer_[0] = command;
    serviceBuffer_[1] = static_cast<std::uint8_t>(number / 256);
    serviceBuffer_[2] = static_cast<std::uint8_t>(number % 256);
}

bool TUsbConnection::exchangeRead(std::uint8_t command, std::uint16_t number, TBulkBuffer& bulk) {
    if (state_.Busy != 0 || state_.Connected != 1) {
        return false;
    }
    state_.Busy = 1;
    ++exchangeCount_;
    ScopeExit idle([this] { state_.Busy = 0; });
    bulk.fill(0);
    setCommand(command, number);
    return CheckUSBResult(library_.SendServiceBuffer(serviceBuffer_.data())) &&
           CheckUSBResult(library_.CheckBulkBuffer(bulk.data(), BulkBufferSize - 1, 256, 0));
}

template <typename Record, typename Decode>
bool TUsbConnection::readRecord(Record& record, std::uint16_t number, std::uint8_t command,
                                Decode decode) {
    TBulkBuffer bulk;
    if (!exchangeRead(command, number, bulk)) {
        return false;
    }
    decode(record, bulk);
    record.Changed = false;
    // A received record with any value out of range is replaced whole.
    if (!record.CheckParameters()) {
        record.SetDefaults();
        ui_.RecordRepaired(number);
    }
    return true;
}

template <typename Record, typename Encode>
bool TUsbConnection::writeRecord(Record& record, std::uint16_t number, std::uint8_t command,
                                 Encode encode) {
    if (state_.Connected != 1 || state_.Busy != 0) {
        return false;
    }
    // The table's own record is repaired before anything is sent.
    if (!record.CheckParameters()) {
        record.SetDefaults();
    }
    // The cursor comes back on every return, not only on success.
    ui_.BeginBusyCursor();
    ScopeExit cursor([this] { ui_.EndBusyCursor(); });
    state_.Busy = 1;
    ++exchangeCount_;
    ScopeExit idle([this] { state_.Busy = 0; });
    TBulkBuffer bulk{};
    setCommand(command, number);
    encode(record, bulk);
    if (!CheckUSBResult(library_.SendServiceBuffer(serviceBuffer_.data())) ||
        !CheckUSBResult(library_.CheckServiceBuffer(serviceBuffer_.data()))) {
        return false;
    }
    // Any other reply means the gauge does not want the data; the write still counts as done.
    if (serviceBuffer_[0] != TakesDataReply) {
        ui_.RecordDeclined(number);
    } else if (!CheckUSBResult(library_.SendBulkBuffer(bulk.data(), BulkBufferSize - 1, 256, 0))) {
        return false;
    }
    ui_.Wait(WritePauseMilliseconds);
    return true;
}

bool TUsbConnection::ReadEMATConfig(TEMATConfig& record, std::uint16_t number) {
    return readRecord(record, number, ReadEMATCommand, &DecodeEMATConfig);
}

bool TUsbConnection::ReadMaterialConfig(TMaterialConfig& record, std::uint16_t number) {
    return readRecord(record, number, ReadMaterialCommand, &DecodeMaterialConfig);
}

bool TUsbConnection::WriteEMATConfig(TEMATConfig& record, std::uint16_t number) {
    return writeRecord(record, number, WriteEMATCommand, &EncodeEMATConfig);
}

bool TUsbConnection::WriteMaterialConfig(TMaterialConfig& record, std::uint16_t number) {
    return writeRecord(record, number, WriteMaterialCommand, &EncodeMaterialConfig);
}

template <typename Step>
bool TUsbConnection::transferAll(std::size_t count, TMessageNumber caption, Step step) {
    ui_.ShowProgress(Message(caption, language_));
    ScopeExit hidden([this] { ui_.HideProgress(); });
    ui_.BeginBusyCursor();
    ScopeExit cursor([this] { ui_.EndBusyCursor(); });
    for (std::size_t n = 1; n <= count; ++n) {
        if (!step(static_cast<std::uint16_t>(n))) {
            return false;
        }
        ui_.SetProgress(ProgressPercent(n, count));
        ui_.ProcessPendingEvents();
    }
    return true;
}

template <typename Table, typename Read>
bool TUsbConnection::receiveAll(Table& table, TMessageNumber caption, Read read,
                                bool clearChangedFirst) {
    return transferAll(table.size(), caption, [&](std::uint16_t n) {
        auto& record = table[n - 1];
        if (clearChangedFirst) {
            record.Changed = false;
        }
        return (this->*read)(record, n);
    });
}

bool TUsbConnection::readAllBytes(std::size_t count, TMessageNumber caption, std::uint8_t command,
                                  const TTakeRecordBytes& take) {
    return transferAll(count, caption, [&](std::uint16_t n) {
        TBulkBuffer bulk;
        if (!exchangeRead(command, n, bulk)) {
            return false;
        }
        take(n, bulk);
        return true;
    });
}

template <typename Table, typename Write>
bool TUsbConnection::sendChanged(Table& table, TMessageNumber caption, Write write) {
    const auto count = static_cast<std::size_t>(
        std::count_if(table.begin(), table.end(), [](const auto& r) { return r.Changed; }));
    if (count == 0) {
        return true;
    }
    ui_.ShowProgress(Message(caption, language_));
    ScopeExit hidden([this] { ui_.HideProgress(); });
    ui_.BeginBusyCursor();
    ScopeExit cursor([this] { ui_.EndBusyCursor(); });
    std::size_t sent = 0;
    for (std::size_t n = 1; n <= table.size(); ++n) {
        auto& record = table[n - 1];
        if (!record.Changed) {
            continue;
        }
        if (!(this->*write)(record, static_cast<std::uint16_t>(n))) {
            return false;
        }
        ++sent;
        ui_.SetProgress(ProgressPercent(sent, count));
        record.Changed = false;
        ui_.ProcessPendingEvents();
    }
    return true;
}

bool TUsbConnection::ReceiveAllEMATConfigs(TEMATConfigs& table) {
    return receiveAll(table, ReceivingEMATCaption, &TUsbConnection::ReadEMATConfig, false);
}

bool TUsbConnection::ReceiveAllMaterialConfigs(TMaterialConfigs& table) {
    // A material record is unmarked before its read is tried.
    return receiveAll(table, ReceivingMaterialsCaption, &TUsbConnection::ReadMaterialConfig, true);
}

bool TUsbConnection::SendChangedEMATConfigs(TEMATConfigs& table) {
    return sendChanged(table, SendingEMATCaption, &TUsbConnection::WriteEMATConfig);
}

bool TUsbConnection::SendChangedMaterialConfigs(TMaterialConfigs& table) {
    return sendChanged(table, SendingMaterialsCaption, &TUsbConnection::WriteMaterialConfig);
}

bool TUsbConnection::ReadAllEMATRecordBytes(const TTakeRecordBytes& take) {
    return readAllBytes(EMATConfigCount, ReceivingEMATCaption, ReadEMATCommand, take);
}

bool TUsbConnection::ReadAllMaterialRecordBytes(const TTakeRecordBytes& take) {
    return readAllBytes(MaterialConfigCount, ReceivingMaterialsCaption, ReadMaterialCommand, take);
}
