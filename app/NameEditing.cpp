// Renaming a record and switching its send mark from the selector grids.
#include "app/Cp1251QString.h"
#include "app/EditStringParameterWithForbiddenUnit.h"
#include "app/InputConfigName.h"
#include "app/QELMainForm.h"
#include "app/SelectorGrid.h"
#include "app/WindowTexts.h"
#include "session/TableOps.h"

#include <QLabel>

std::string TProbeMaterialDataBaseForm::InputConfigName(const std::string& oldName, int size,
                                                        const QString& labelText,
                                                        const QPoint& pointer) {
    return ::InputConfigName(*NameDialog, oldName, size, labelText, pointer);
}

template <typename Table>
void TProbeMaterialDataBaseForm::gridDoubleClick(int row, int column, const QPoint& pointer) {
    using Ops = TTableOps<Table>;
    auto* record = session_->Selected<Table>();
    if (record == nullptr || row < 0) {
        return;
    }
    TConfigPage& p = page<Table>();
    TSelectorGrid& grid = *p.SelectorGrid;
    const std::uint16_t selected = selectedRow<Table>();
    auto mark = [](bool changed) { return changed ? QString("*") : QString(); };
    if (column == 1) {
        // The title cell too: it renames the selected record.
        record->Name = InputConfigName(record->Name, static_cast<int>(Ops::Record::NamePlaces),
                                       Text(Ops::NameTitle), pointer);
        grid.SetCell(selected, 1, Cp1251ToQString(record->Name));
        p.NameAndNumberHeader->setText("№" + QString::number(selected) + " " +
                                       Cp1251ToQString(record->Name));
        record->Changed = true;
        grid.SetCell(selected, 2, "*");
    } else if (column == 2 && row >= 1) {
        record->Changed = !record->Changed;
        grid.SetCell(selected, 2, mark(record->Changed));
    } else if (column == 2) {
        // "!": every mark follows record 1's, switched; record 1 last.
        Table& table = session_->Records<Table>();
        const bool marked = !table[0].Changed;
        for (std::size_t n = table.size(); n >= 1; --n) {
            table[n - 1].Changed = marked;
            grid.SetCell(static_cast<int>(n), 2, mark(marked));
        }
    }
}

void TProbeMaterialDataBaseForm::EMATConfigurationsSelectorDataDrawGridDblClick(
    int row, int column, const QPoint& pointer) {
    gridDoubleClick<TEMATConfigs>(row, column, pointer);
}

void TProbeMaterialDataBaseForm::MaterialConfigurationsSelectorDataDrawGridDblClick(
    int row, int column, const QPoint& pointer) {
    gridDoubleClick<TMaterialConfigs>(row, column, pointer);
}
