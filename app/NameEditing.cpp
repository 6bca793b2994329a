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
    // Made when first needed, not at start: most runs rename nothing.
    if (NameDialog == nullptr) {
        NameDialog = new TEditStrParFormWithForbidden(this);
    }
    return ::InputConfigName(*NameDialog, oldName, size, labelText, pointer);
}

template <typename Table>
void TProbeMaterialDataBaseForm::gridDoubleClick(int row, int column, const QPoint& pointer) {
    using Ops = TTableOps<Table>;
    // Held off while a transfer runs: the marks must stay what it sends.
    if (!editingAllowed<Table>() || row < 0) {
        return;
    }
    // The grid, the marks and the detail panel follow through the session.
    const std::uint16_t selected = selectedRow<Table>();
    const auto& record = session_->Record<Table>(selected);
    if (column == 1) {
        // The title cell too: it renames the selected record.
        const std::string name = InputConfigName(
            record.Name, static_cast<int>(Ops::Record::NamePlaces), Text(Ops::NameTitle), pointer);
        session_->Rename<Table>(selected, name);
    } else if (column == 2 && row >= 1) {
        session_->SetMark<Table>(selected, !record.Changed);
    } else if (column == 2) {
        // "!": every mark follows record 1's, switched.
        session_->SetAllMarks<Table>(!session_->Record<Table>(1).Changed);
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
