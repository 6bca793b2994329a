#pragma once

#include "model/FillIn.h"
#include "model/StringsConst.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The texts of what this program adds to the gauge's tool: the compare with
// the gauge, the backups before each send and the question before closing
// over unsent work. Kept apart from the message table, which holds the
// original tool's texts and nothing else, in the same two columns: English
// (for ematcfg) and Russian (for the window), UTF-8. "%1", "%2" mark where
// FillIn puts values.
enum TAddedText : std::size_t {
    CompareWithGaugeName,  // the toolbar action's accessible name and tooltip
    CompareCaption,        // caption of the compare's boxes
    CompareDifferCount,    // "%1 records differ": plural "many" (Russian), "other" (English)
    CompareDifferCountOne, // the same for 1, 21, 31 ...
    CompareDifferCountFew, // the same for 2-4, 22-24 ... (Russian)
    CompareNoneDiffer,     // the box when the table equals the gauge's
    BackupFailedCaption,   // caption of the box of a backup that could not be written
    BackupFailedText,      // %1 the backups folder, %2 the reason
    BackupReadFailedText,  // the gauge's table could not be read for the backup
    CloseUnsentQuestion,   // asked before closing over unsent, unsaved work
    FileSaveErrorCaption,  // caption of the box of a file that could not be saved
    GaugeValueText,        // %1 a value or name as the gauge holds it, after a compare
    BackupsPlaceName,      // the backups folder in the Open dialog's side bar
    UndoName,              // the command that takes the last edit back
    RedoName,              // the command that does it again
    RecordVerifiedText,    // what became of a record a send was to write: taken and read back equal
    RecordDeclinedText,    // the gauge answered the write with a reply other than 2
    RecordDiffersText,     // taken, but the gauge holds other bytes
    RecordLinkFailedText,  // the link failed at it, or was closed or opened meanwhile
    RecordNotReachedText,  // the send stopped before it
    SendVerifiedCount,     // %1 records sent and verified, %2 records the send was to write
    SendNotTakenText,      // %1 the records the gauge did not take, each with why
    JournalFailedCaption,  // caption of the box of a journal that cannot be written
    JournalFailedText,     // %1 the journal's file, %2 the reason
    JournalName,           // the command and dialog of the journal of sends
    JournalTornLineNote,   // %1 the journal's file: its last line was cut off
    JournalBadLineNote,    // %1 a line number, %2 the journal's file
    AddedTextCount
};

extern const std::array<TMessageEntry, AddedTextCount> AddedTextTable;

// Entry `text` in `language`; throws std::out_of_range for one past the table.
std::string_view AddedText(TAddedText text, TLanguage language = TLanguage::Russian);

// "%1 records differ from the gauge's table" in the plural form `count` takes
// in `language`, with the count filled in.
std::string CompareDifferCountText(std::size_t count, TLanguage language = TLanguage::Russian);
