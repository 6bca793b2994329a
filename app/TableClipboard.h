#pragma once

#include "app/TableViewModel.h"

#include <QModelIndexList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QAbstractProxyModel;

// The table view's cells as a spreadsheet (LibreOffice, Excel) copies and
// pastes them: tab-separated cells, a line a row.

// The selected cells of `view` (a proxy over the table view's model, in the
// order it shows them) with a header line of their columns' titles: the rows
// and columns that hold a selected cell, a cell not selected left empty.
QString CopiedCells(const QAbstractItemModel& view, const QModelIndexList& selected);

// The rows of pasted text: a byte order mark dropped, CR LF and CR taken as
// line ends, the line end after the last line not a row of its own.
std::vector<QStringList> PastedRows(QString text);

// What a paste of `text` into the cells `selected` of `view` asks of the
// model: the cells from the top left selected cell on, by the model's rows
// and columns (a header line equal to the titles there is left out); one
// value pasted into many selected cells goes into each. Or why the text
// cannot be pasted: rows of different lengths, or a block past the table.
struct TPaste {
    std::vector<TTableViewModel::TCellText> cells;
    QString refusal;
};
TPaste PasteCells(const QAbstractProxyModel& view, const QModelIndexList& selected,
                  const QString& text);
