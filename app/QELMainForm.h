#pragma once

#include "app/Clock.h"
#include "app/ToolbarCommands.h"
#include "app/WindowTransferUi.h"
#include "session/Session.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <type_traits>

class QAction;
class QFrame;
class QLabel;
class QStatusBar;
class QTabWidget;
class QToolBar;
class TEditStrParFormWithForbidden;
class TConfigTableModel;
class TParameterEditor;
class TRecordFieldsModel;
class TSelectorGrid;
struct TToolbarCommand;

// The controls of one tab page; both pages hold the same set at the same places.
struct TConfigPage {
    QWidget* TabSheet = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction* ReceiveAction = nullptr;
    QAction* SendAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* OpenAction = nullptr;
    QAction* CompareAction = nullptr; // marks what differs from the gauge
    QFrame* SelectorPanel = nullptr;
    TConfigTableModel* Model = nullptr; // the table as the grid shows it
    TSelectorGrid* SelectorGrid = nullptr;
    QFrame* DetailsPanel = nullptr;
    QLabel* CaptionHeader = nullptr;
    QLabel* NameAndNumberHeader = nullptr;
    TRecordFieldsModel* Fields = nullptr; // the record shown, as the editor lists it
    TParameterEditor* Editor = nullptr;
};

// What the window needs from outside: where the link library is looked for,
// the user's number format read at start, and the clock of its waits.
struct TMainFormSettings {
    TLinkLibrarySearch Search = DefaultLinkLibrarySearch();
    TFormatSettings Format;
    TClock* Clock = nullptr; // the real clock when not given
};

// The main window: the EMAT page and the materials page, each with its
// toolbar, selector grid and detail panel, and the status bar that shows
// the gauge. The tables, their selection and the connection live in the
// session; the window shows them and runs the operator's commands on them.
class TProbeMaterialDataBaseForm : public QWidget, private TSessionListener {
    Q_OBJECT
public:
    explicit TProbeMaterialDataBaseForm(const TMainFormSettings& settings = {},
                                        QWidget* parent = nullptr);
    ~TProbeMaterialDataBaseForm() override;

    TSession& Session() { return *session_; }
    const TSession& Session() const { return *session_; }
    TWindowTransferUi& TransferUi() { return *transferUi_; }

    // The record each page shows, 0 for none: the one place the selection
    // is kept. The grid's highlight and the detail panel follow it.
    std::uint16_t SelectedEMATRow() const { return selectedRow_[0]; }
    std::uint16_t SelectedMaterialRow() const { return selectedRow_[1]; }
    TEditStrParFormWithForbidden* NameDialog = nullptr; // made at the first rename

    TConfigPage EMATPage;
    TConfigPage MaterialPage;
    // Undo (Ctrl+Z) and redo (Ctrl+Shift+Z, Ctrl+Y) of the page in front.
    QAction* UndoAction = nullptr;
    QAction* RedoAction = nullptr;
    QTabWidget* MainPageControl = nullptr;
    QStatusBar* MainStatusBar = nullptr;
    QLabel* StatusPanel = nullptr;

    // The device-change events of the window system, by their codes.
    void WndProc(std::uint16_t eventCode);
    // The commands' enabling and the status bar, as the connection, the
    // tables and a running transfer are now.
    void UpdateActionStates();
    void ShowDeviceState();

    // The page operations; each EMAT one has its materials twin.
    void SetupEMATPage();
    void SetupMaterialPage();
    void SizeEMATColumns();
    void SizeMaterialColumns();
    void FillEMATGrid();
    void FillMaterialGrid();
    // Shows record `number` (0: none) in the detail panel and highlights it.
    void ShowEMATConfig(std::uint16_t number);
    void ShowMaterialConfig(std::uint16_t number);
    void EMATConfigurationsSelectorDataDrawGridSelectCell(int column, int row);
    void MaterialConfigurationsSelectorDataDrawGridSelectCell(int column, int row);

    // The parameter editors' key handlers: Enter (Qt::Key_Return, whatever
    // the modifiers) hands the value typed in the editor's row to the session.
    void EMATConditionsConfigDetailsStringGridKeyDown(int key, Qt::KeyboardModifiers shift);
    void MaterialConditionsConfigDetailsStringGridKeyDown(int key, Qt::KeyboardModifiers shift);

    // Double clicks on the grids: a name to rename, a mark or all marks to
    // switch; `pointer` is where the pointer was, on the screen.
    void EMATConfigurationsSelectorDataDrawGridDblClick(int row, int column, const QPoint& pointer);
    void MaterialConfigurationsSelectorDataDrawGridDblClick(int row, int column,
                                                            const QPoint& pointer);
    // Runs the name dialog; the new name as Windows-1251 bytes, or the old one.
    std::string InputConfigName(const std::string& oldName, int size, const QString& labelText,
                                const QPoint& pointer);

    // The toolbar commands.
    void ReceiveEMATConfigsActionExecute();
    void SendEMATConfigsActionExecute();
    void SaveEMATConfigsActionExecute();
    void OpenEMATConfigsActionExecute();
    void ReceiveMaterialConfigsActionExecute();
    void SendMaterialConfigsActionExecute();
    void SaveMaterialConfigsActionExecute();
    void OpenMaterialConfigsActionExecute();
    // Compare with the gauge: leaves marked the records the gauge does not
    // hold as they are here, and says how many.
    void CompareEMATConfigsActionExecute();
    void CompareMaterialConfigsActionExecute();
    // Takes the front page's last edit, rename or mark switch back, or does
    // it again.
    void UndoActionExecute();
    void RedoActionExecute();

    // True from the start to the end of a receive or a send.
    bool TransferRunning() const { return transferRunning_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The session changed a table: the detail panel follows the record it shows.
    void RecordsChanged(TableKind kind, std::uint16_t first, std::uint16_t last) override;
    void GaugeKnowledgeChanged() override;
    // The status bar's count of the records that differ from the gauge's table.
    void showDifferingCount();
    // The actions and the status bar as the connection is now.
    void refreshDeviceState();
    // Enables every command by the one rule (ToolbarCommands.h), and the
    // editors with them.
    void updateCommands();
    template <typename Table> TCommandState commandState() const {
        return {session_->DeviceState().Connected == 1, session_->HoldsData<Table>(),
                transferRunning_};
    }
    // Values, names and marks are edited by the same rule as the commands.
    template <typename Table> bool editingAllowed() const {
        return Allowed(TNeeds::Data, commandState<Table>()) && selectedRow<Table>() != 0;
    }
    // Whether a transfer may start now. A connection found lost is first
    // opened again as a gauge's arrival opens it; when that finds no gauge
    // the operator is told so under `caption`.
    bool gaugeReady(TMessageNumber caption);
    void FormCreate();
    void FormShow();
    void FormClose();
    void buildWindow();
    void buildPage(TConfigPage& page, bool emat);
    void buildToolBar(TConfigPage& page, int pageIndex);
    void buildEditCommands();

    template <typename Table> TConfigPage& page() {
        if constexpr (std::is_same_v<Table, TEMATConfigs>) {
            return EMATPage;
        } else {
            return MaterialPage;
        }
    }
    template <typename Table> std::uint16_t& selectedRow() {
        return selectedRow_[static_cast<int>(TTableKindOf<Table>)];
    }
    template <typename Table> std::uint16_t selectedRow() const {
        return selectedRow_[static_cast<int>(TTableKindOf<Table>)];
    }
    template <typename Table> void sizeColumns();
    template <typename Table> void setupPage();
    template <typename Table> void fillGrid();
    template <typename Table> void showConfig(std::uint16_t number);
    template <typename Table> void showHeader();
    template <typename Table> void receive();
    template <typename Table> void send();
    template <typename Table> void save();
    template <typename Table> void open();
    template <typename Table> void compare();
    template <typename Table> void enterValue(int row);
    // Runs `body` with a null pointer of the table type of the page in front.
    template <typename Body> void withFrontTable(Body body);
    template <typename Table> void takeStep(bool back);
    // Runs a toolbar command when the rule allows it now, and reports what
    // it throws in the general error box.
    template <typename Table, typename Command> void runCommand(TCommandId id, Command command);
    template <typename Table> void gridDoubleClick(int row, int column, const QPoint& pointer);
    // Runs a transfer with the commands and closing held off until it ends;
    // after a failure that lost the link, the gauge is looked for once more.
    template <typename Transfer> TOutcome runTransfer(Transfer transfer);
    void showError(const QString& text);

    std::unique_ptr<TRealClock> realClock_;
    TClock& clock_;
    std::unique_ptr<TWindowTransferUi> transferUi_;
    std::unique_ptr<TSession> session_;
    bool shown_ = false;
    std::uint16_t selectedRow_[2] = {0, 0};
    bool transferRunning_ = false;
    bool closeAfterTransfer_ = false;
};
