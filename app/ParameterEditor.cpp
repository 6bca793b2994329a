#include "app/ParameterEditor.h"

#include <QEvent>
#include <QHeaderView>

namespace {
constexpr int editorRowHeight = 25;
}

TParameterEditor::TParameterEditor(QWidget* parent) : QTableWidget(2, 2, parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(editorRowHeight);
    verticalHeader()->setDefaultSectionSize(editorRowHeight);
    // The operator may drag the boundary between the columns.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLayoutDirection(Qt::RightToLeft);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    for (int row = 0; row < 2; ++row) {
        auto* key = new QTableWidgetItem;
        key->setFlags(Qt::ItemIsEnabled);
        key->setBackground(palette().button());
        key->setForeground(palette().buttonText());
        setItem(row, 0, key);
        auto* value = new QTableWidgetItem;
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        setItem(row, 1, value);
    }
}

void TParameterEditor::SetKey(int row, const QString& text) {
    item(row, 0)->setText(text);
}

QString TParameterEditor::Key(int row) const {
    return item(row, 0)->text();
}

void TParameterEditor::SetValue(int row, const QString& text) {
    item(row, 1)->setText(text);
}

QString TParameterEditor::Value(int row) const {
    return item(row, 1)->text();
}

int TParameterEditor::ClientWidth() const {
    return width() - 2 * frameWidth();
}

void TParameterEditor::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        for (int row = 0; row < rowCount(); ++row) {
            setRowHeight(row, editorRowHeight);
        }
    }
}
