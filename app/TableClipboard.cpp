#include "app/TableClipboard.h"

#include "app/WindowTexts.h"

#include <QAbstractProxyModel>

#include <algorithm>
#include <set>

namespace {

QStringList titles(const QAbstractItemModel& view, int first, int count) {
    QStringList shown;
    for (int column = first; column < first + count && column < view.columnCount(); ++column) {
        shown << view.headerData(column, Qt::Horizontal).toString();
    }
    return shown;
}

} // namespace

QString CopiedCells(const QAbstractItemModel& view, const QModelIndexList& selected) {
    std::set<int> rows, columns;
    std::set<std::pair<int, int>> cells;
    for (const QModelIndex& index : selected) {
        rows.insert(index.row());
        columns.insert(index.column());
        cells.insert({index.row(), index.column()});
    }
    if (cells.empty()) {
        return {};
    }
    QStringList header;
    for (const int column : columns) {
        header << view.headerData(column, Qt::Horizontal).toString();
    }
    QString text = header.join('\t') + '\n';
    for (const int row : rows) {
        QStringList line;
        for (const int column : columns) {
            line << (cells.contains({row, column}) ? view.index(row, column).data().toString()
                                                   : QString());
        }
        text += line.join('\t') + '\n';
    }
    return text;
}

std::vector<QStringList> PastedRows(QString text) {
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    if (text.endsWith('\n')) {
        text.chop(1);
    }
    std::vector<QStringList> rows;
    if (text.isEmpty()) {
        return rows;
    }
    for (const QString& line : text.split('\n')) {
        rows.push_back(line.split('\t'));
    }
    return rows;
}

TPaste PasteCells(const QAbstractProxyModel& view, const QModelIndexList& selected,
                  const QString& text) {
    std::vector<QStringList> rows = PastedRows(text);
    if (rows.empty() || selected.isEmpty()) {
        return {};
    }
    const qsizetype width = rows.front().size();
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].size() != width) {
            return {{},
                    Text(PasteRaggedRow, {QString::number(i + 1), QString::number(rows[i].size()),
                                          QString::number(width)})};
        }
    }
    int top = view.rowCount(), left = view.columnCount();
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        left = std::min(left, index.column());
    }
    if (rows.size() > 1 && rows.front() == titles(view, left, static_cast<int>(width))) {
        rows.erase(rows.begin());
    }
    const auto cellAt = [&view](int row, int column, const QString& value) {
        const QModelIndex source = view.mapToSource(view.index(row, column));
        return TTableViewModel::TCellText{source.row(), source.column(), value};
    };
    TPaste paste;
    if (rows.size() == 1 && width == 1 && selected.size() > 1) {
        for (const QModelIndex& index : selected) {
            paste.cells.push_back(cellAt(index.row(), index.column(), rows.front().front()));
        }
        return paste;
    }
    const auto height = static_cast<int>(rows.size());
    if (top + height > view.rowCount() || left + width > view.columnCount()) {
        return {{}, Text(PasteTooLarge, {QString::number(height), QString::number(width)})};
    }
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < static_cast<int>(width); ++c) {
            paste.cells.push_back(cellAt(top + r, left + c, rows[static_cast<std::size_t>(r)][c]));
        }
    }
    return paste;
}
