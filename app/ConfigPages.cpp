// The pages' texts, column widths, grids and detail panels.
#include "app/ConfigTableModel.h"
#include "app/Cp1251QString.h"
#include "app/ParameterEditor.h"
#include "app/QELMainForm.h"
#include "app/RecordFieldsModel.h"
#include "app/SelectorGrid.h"
#include "app/WindowTexts.h"
#include "session/TableOps.h"

#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// "№" with the record number, then the name: the number-and-name header.
QString numberAndName(std::uint16_t number, const std::string& nameCp1251) {
    return "№" + QString::number(number) + " " + Cp1251ToQString(nameCp1251);
}

} // namespace

template <typename Table> void TProbeMaterialDataBaseForm::setupPage() {
    using Ops = TTableOps<Table>;
    TConfigPage& p = page<Table>();
    MainPageControl->setTabText(MainPageControl->indexOf(p.TabSheet), Text(Ops::PageTitle));
    p.CaptionHeader->setText(Text(ParamsCaption));
    p.Model->setHeaderData(0, Qt::Horizontal, "№");
    p.Model->setHeaderData(1, Qt::Horizontal, Text(Ops::NameTitle));
    p.Model->setHeaderData(2, Qt::Horizontal, "!");
    showHeader<Table>();
}

void TProbeMaterialDataBaseForm::SetupEMATPage() {
    setupPage<TEMATConfigs>();
}
void TProbeMaterialDataBaseForm::SetupMaterialPage() {
    setupPage<TMaterialConfigs>();
}

template <typename Table> void TProbeMaterialDataBaseForm::sizeColumns() {
    TConfigPage& p = page<Table>();
    TSelectorGrid& grid = *p.SelectorGrid;
    // The client width, the vertical scroll bar left out; whole-number divisions.
    const int gridClient =
        grid.width() - 2 * grid.frameWidth() - grid.verticalScrollBar()->sizeHint().width();
    const int c = (gridClient - 1) / 7;
    grid.setColumnWidth(0, c);
    grid.setColumnWidth(1, 5 * c);
    grid.setColumnWidth(2, c);
    const int k = (p.Editor->ClientWidth() - 1) / 8;
    p.Editor->setColumnWidth(0, 5 * k);
    p.Editor->setColumnWidth(1, 3 * k);
}

void TProbeMaterialDataBaseForm::SizeEMATColumns() {
    sizeColumns<TEMATConfigs>();
}
void TProbeMaterialDataBaseForm::SizeMaterialColumns() {
    sizeColumns<TMaterialConfigs>();
}

template <typename Table> void TProbeMaterialDataBaseForm::fillGrid() {
    // The rows are views of the records: filling the grid lets them appear.
    if (!session_->HoldsData<Table>()) {
        return;
    }
    page<Table>().Model->ShowRecords();
}

void TProbeMaterialDataBaseForm::FillEMATGrid() {
    fillGrid<TEMATConfigs>();
}
void TProbeMaterialDataBaseForm::FillMaterialGrid() {
    fillGrid<TMaterialConfigs>();
}

template <typename Table> void TProbeMaterialDataBaseForm::showConfig(std::uint16_t number) {
    if (number != 0 && !session_->HoldsData<Table>()) {
        number = 0;
    }
    selectedRow<Table>() = number;
    TConfigPage& p = page<Table>();
    showHeader<Table>();
    p.Fields->ShownRecordChanged();
    p.SelectorGrid->MoveHighlight(number);
}

template <typename Table> void TProbeMaterialDataBaseForm::showHeader() {
    const std::uint16_t number = selectedRow<Table>();
    page<Table>().NameAndNumberHeader->setText(
        number == 0 ? "№0:" + Text(NotSelectedText)
                    : numberAndName(number, session_->Record<Table>(number).Name));
}

void TProbeMaterialDataBaseForm::ShowEMATConfig(std::uint16_t number) {
    showConfig<TEMATConfigs>(number);
}
void TProbeMaterialDataBaseForm::ShowMaterialConfig(std::uint16_t number) {
    showConfig<TMaterialConfigs>(number);
}

// A row the operator selects is shown while the table holds data; otherwise
// the highlight goes back to the record shown, none.
void TProbeMaterialDataBaseForm::EMATConfigurationsSelectorDataDrawGridSelectCell(int, int row) {
    ShowEMATConfig(static_cast<std::uint16_t>(row));
}

void TProbeMaterialDataBaseForm::MaterialConfigurationsSelectorDataDrawGridSelectCell(int,
                                                                                      int row) {
    ShowMaterialConfig(static_cast<std::uint16_t>(row));
}

template void TProbeMaterialDataBaseForm::fillGrid<TEMATConfigs>();
template void TProbeMaterialDataBaseForm::fillGrid<TMaterialConfigs>();
template void TProbeMaterialDataBaseForm::showConfig<TEMATConfigs>(std::uint16_t);
template void TProbeMaterialDataBaseForm::showConfig<TMaterialConfigs>(std::uint16_t);
template void TProbeMaterialDataBaseForm::showHeader<TEMATConfigs>();
template void TProbeMaterialDataBaseForm::showHeader<TMaterialConfigs>();
