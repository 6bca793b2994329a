#pragma once

#include <cstdint>
#include <string_view>

// What the transfers need from the user interface, and nothing more. The
// window implements it with the progress window and the application cursor;
// a command-line tool with a terminal bar; tests with a recorder.
class TTransferUi {
public:
    virtual ~TTransferUi() = default;

    // Shows the progress window with `caption` (UTF-8) and its gauge at 0.
    virtual void ShowProgress(std::string_view caption) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void HideProgress() = 0;
    // The busy cursor nests: each Begin is matched by one End.
    virtual void BeginBusyCursor() = 0;
    virtual void EndBusyCursor() = 0;
    // Lets the window handle what waits (repaints, device changes, input)
    // between two records.
    virtual void ProcessPendingEvents() = 0;
    // Blocks for `milliseconds`; the gauge needs the pause after each write.
    virtual void Wait(int milliseconds) = 0;

    // What the gauge did not do, for a front end that tells the operator:
    // a received record whose values were out of range and was replaced by
    // its defaults, and a written record whose data the gauge declined.
    virtual void RecordRepaired(std::uint16_t /*number*/) {}
    virtual void RecordDeclined(std::uint16_t /*number*/) {}
    // Whether the operator asked to stop the transfer. Asked between two
    // records, never within one: a record is written and read back whole.
    virtual bool StopRequested() { return false; }
};
