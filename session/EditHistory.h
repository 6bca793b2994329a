#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// The operator's edits of one table, one step an action, so that each can be
// taken back and done again: a step keeps the records the action touched as
// they were before it (values, name and send mark) and whether the table
// held unsaved work then. Taking a step back puts those records back and
// keeps the ones it replaced for doing it again.
template <typename Table> class TEditHistory {
public:
    using Record = typename Table::value_type;

    // Records `first` to `last` (numbered from 1) of `table` are about to be
    // changed by one action; what may be done again is forgotten.
    void Remember(const Table& table, std::uint16_t first, std::uint16_t last, bool unsaved) {
        undo_.push_back(stepOf(table, first, last, unsaved));
        redo_.clear();
    }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

    // Takes the last action back in `table`: the records it touched and the
    // unsaved flag are as they were before it. The range it touched, or
    // nothing when there is no action to take back.
    std::pair<std::uint16_t, std::uint16_t> Undo(Table& table, bool& unsaved) {
        return move(undo_, redo_, table, unsaved);
    }
    // Does the action taken back last again.
    std::pair<std::uint16_t, std::uint16_t> Redo(Table& table, bool& unsaved) {
        return move(redo_, undo_, table, unsaved);
    }

    void Clear() {
        undo_.clear();
        redo_.clear();
    }

    // The table as it stands has just been saved: every state a step leads
    // to differs from the file now, so each counts as unsaved work, whatever
    // it was when the step was kept. Stepping back to this state again
    // brings its own flag, false, with it.
    void Saved() {
        for (auto* steps : {&undo_, &redo_}) {
            for (Step& step : *steps) {
                step.unsaved = true;
            }
        }
    }

private:
    struct Step {
        std::uint16_t first = 0, last = 0;
        std::vector<Record> records;
        bool unsaved = false;
    };

    static Step stepOf(const Table& table, std::uint16_t first, std::uint16_t last, bool unsaved) {
        Step step{first, last, {}, unsaved};
        step.records.assign(table.begin() + (first - 1), table.begin() + last);
        return step;
    }

    // Puts `from`'s last step into `table`, and the records it replaces onto `to`.
    static std::pair<std::uint16_t, std::uint16_t>
    move(std::vector<Step>& from, std::vector<Step>& to, Table& table, bool& unsaved) {
        if (from.empty()) {
            return {0, 0};
        }
        Step step = std::move(from.back());
        from.pop_back();
        to.push_back(stepOf(table, step.first, step.last, unsaved));
        for (std::size_t i = 0; i < step.records.size(); ++i) {
            table[step.first - 1 + i] = std::move(step.records[i]);
        }
        unsaved = step.unsaved;
        return {step.first, step.last};
    }

    std::vector<Step> undo_;
    std::vector<Step> redo_;
};
