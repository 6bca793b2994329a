#pragma once

#include <cstdint>

// What a command needs before it may run, besides no transfer running.
enum class TNeeds { Nothing, Data, Gauge, GaugeAndData };

// What a page may do now, as one value: the toolbar's enabling, the editor's
// flags, undo and redo and every handler read it through these predicates,
// and nothing works it out again.
struct TPageState {
    bool connected = false;       // a gauge open for exchanges
    bool holdsData = false;       // the page's table holds data
    bool transferRunning = false; // a receive, send or compare of either page
    std::uint16_t shown = 0;      // the record the page shows, 0 for none

    // Whether a command's button is enabled: no transfer running, and what it needs.
    constexpr bool Allows(TNeeds needs) const {
        if (transferRunning) {
            return false;
        }
        const bool gauge = needs == TNeeds::Gauge || needs == TNeeds::GaugeAndData;
        const bool data = needs == TNeeds::Data || needs == TNeeds::GaugeAndData;
        return (!gauge || connected) && (!data || holdsData);
    }
    // Whether a command triggered now may start. A gauge found lost is no
    // bar: the command looks for it once more and says when it is not there.
    constexpr bool MayStart(TNeeds needs) const {
        TPageState lookedFor = *this;
        lookedFor.connected = true;
        return lookedFor.Allows(needs);
    }
    // Whether the record shown may be edited, renamed or marked, and its
    // table's edits taken back or done again: never during a transfer, whose
    // marks must stay what it sends.
    constexpr bool MayEdit() const { return Allows(TNeeds::Data) && shown != 0; }
};
