#pragma once

#include "session/TableOps.h"

#include <algorithm>
#include <array>

// A record's bytes as a send lays them out and as a receive takes them in:
// the one comparison of a record with what the gauge holds, for the compare
// and for the read-back after each write.

// The record as a send writes it, after the repairs a send makes.
template <typename Table>
typename TTableOps<Table>::Record recordAsSent(const typename TTableOps<Table>::Record& record) {
    typename TTableOps<Table>::Record wanted = record;
    if (!wanted.CheckParameters()) {
        wanted.SetDefaults();
    }
    return wanted;
}

template <typename Table> TBulkBytes bytesAsSent(const typename TTableOps<Table>::Record& record) {
    typename TTableOps<Table>::Record wanted = recordAsSent<Table>(record);
    TBulkBytes bytes{};
    TTableOps<Table>::Encode(wanted, bytes);
    return bytes;
}

// The record's bytes as a send lays them out against the bytes the gauge
// sent, over the whole record.
template <typename Table>
bool differsFromHeld(const typename TTableOps<Table>::Record& record, TRecordBytes held) {
    using Record = typename TTableOps<Table>::Record;
    const auto bytes = bytesAsSent<Table>(record);
    return held.size() < Record::DeviceRecordSize ||
           !std::equal(bytes.begin(), bytes.begin() + Record::DeviceRecordSize, held.begin());
}

// A record decoded from `bytes` as a receive decodes it, repairs included.
template <typename Table>
void decodeAsReceived(typename TTableOps<Table>::Record& record, TRecordBytes bytes) {
    TTableOps<Table>::Decode(record, bytes);
    record.Changed = false;
    if (!record.CheckParameters()) {
        record.SetDefaults();
    }
}
