#include "app/QELMainForm.h"

#include "app/ConfigTableModel.h"
#include "app/EditStringParameterWithForbiddenUnit.h"
#include "app/FileDialog.h"
#include "app/FileNames.h"
#include "app/MessageBox.h"
#include "app/ParameterEditor.h"
#include "app/RecordFieldsModel.h"
#include "app/SelectorGrid.h"
#include "app/WindowFrame.h"
#include "app/WindowTexts.h"
#include "device/ScopeExit.h"
#include "platform/DeviceChange.h"
#include "platform/SafeFile.h"
#include "session/TableOps.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <exception>

TProbeMaterialDataBaseForm::TProbeMaterialDataBaseForm(const TMainFormSettings& settings,
                                                       QWidget* parent)
    : QWidget(parent), realClock_(settings.Clock ? nullptr : std::make_unique<TRealClock>()),
      clock_(settings.Clock ? *settings.Clock : *realClock_),
      transferUi_(std::make_unique<TWindowTransferUi>(this, clock_)),
      session_(std::make_unique<TSession>(*transferUi_, settings.Search, TLanguage::Russian,
                                          settings.Format)) {
    FormCreate();
    session_->AddListener(*this);
}

TProbeMaterialDataBaseForm::~TProbeMaterialDataBaseForm() {
    // The window and its models listen to the session, and the session, a
    // member, goes before the widgets that own the models: they go first.
    session_->RemoveListener(*this);
    for (TConfigPage* page : {&EMATPage, &MaterialPage}) {
        delete page->Model;
        delete page->Fields;
        page->Model = nullptr;
        page->Fields = nullptr;
    }
}

void TProbeMaterialDataBaseForm::FormCreate() {
    // The tables were made with their defaults and no selection by the session.
    setObjectName("ProbeMaterialDataBaseForm");
    setWindowTitle(Text(ProgramTitle));
    buildWindow();
    updateCommands();
}

void TProbeMaterialDataBaseForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    AskForFixedFrame(*this, true); // a close box only
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TProbeMaterialDataBaseForm::FormShow() {
    session_->OpenDevice();
    refreshDeviceState();
    SizeEMATColumns();
    SizeMaterialColumns();
    SetupEMATPage();
    SetupMaterialPage();
}

void TProbeMaterialDataBaseForm::closeEvent(QCloseEvent* event) {
    // The tables must outlive a running transfer: the window closes once it ends.
    if (transferRunning_) {
        closeAfterTransfer_ = true;
        event->ignore();
        return;
    }
    // Edits neither sent nor saved would be lost: the operator decides.
    if (session_->HasUnsavedWork() &&
        MessageBox::Question(this, Text(ProgramTitle), Text(CloseUnsentQuestion), MessageBox::No) !=
            MessageBox::Yes) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TProbeMaterialDataBaseForm::FormClose() {
    // The records go with the window; the connection stays as it is.
    if (NameDialog != nullptr) {
        NameDialog->close();
    }
}

void TProbeMaterialDataBaseForm::WndProc(std::uint16_t eventCode) {
    using platform::DeviceChange;
    const bool connected = session_->DeviceState().Connected == 1;
    switch (static_cast<DeviceChange>(eventCode)) {
    case DeviceChange::NodesChanged:
        if (connected) {
            session_->ReopenDevice();
        } else {
            clock_.Wait(1000);
            session_->OpenDevice();
        }
        break;
    case DeviceChange::Arrival:
        if (session_->DeviceState().Connected != 0) {
            return;
        }
        clock_.Wait(1000);
        session_->OpenDevice();
        break;
    case DeviceChange::RemoveComplete:
        // A connection an exchange found lost still names the gauge: it is
        // refreshed too, or the window would go on showing a gauge gone.
        if (!connected && session_->DeviceState().DeviceType == 0) {
            return;
        }
        session_->ReopenDevice();
        break;
    default:
        return;
    }
    refreshDeviceState();
}

void TProbeMaterialDataBaseForm::ShowDeviceState() {
    showDifferingCount();
    StatusPanel->setText(
        QString::fromStdString(DeviceStateText(session_->Connection(), TLanguage::Russian)));
}

void TProbeMaterialDataBaseForm::showDifferingCount() {
    // How many records a send would change, while the gauge's table is
    // known: it follows every edit, and goes once anything talks to the gauge.
    std::uint16_t differing = 0;
    for (const std::optional<std::uint16_t> count :
         {session_->CountDiffering(session_->EMATConfigs()),
          session_->CountDiffering(session_->MaterialConfigs())}) {
        differing = static_cast<std::uint16_t>(differing + count.value_or(0));
    }
    if (differing == 0) {
        MainStatusBar->clearMessage();
    } else {
        MainStatusBar->showMessage(
            QString::fromStdString(CompareDifferCountText(differing, TLanguage::Russian)));
    }
}

void TProbeMaterialDataBaseForm::GaugeKnowledgeChanged() {
    showDifferingCount();
}

void TProbeMaterialDataBaseForm::refreshDeviceState() {
    UpdateActionStates();
    ShowDeviceState();
}

bool TProbeMaterialDataBaseForm::gaugeReady(TMessageNumber caption) {
    if (session_->Connection().ReadyForTransfer()) {
        return true;
    }
    // Lost in an exchange, or never found: looked for once more, as on arrival.
    clock_.Wait(1000);
    session_->ReopenDevice();
    refreshDeviceState();
    if (session_->Connection().ReadyForTransfer()) {
        return true;
    }
    MessageBox::Error(this, Text(caption), Text(NoUSBDeviceText));
    return false;
}

void TProbeMaterialDataBaseForm::RecordsChanged(TableKind kind, std::uint16_t first,
                                                std::uint16_t last) {
    // What may be taken back, and how many records a send would change,
    // follow every change.
    updateCommands();
    showDifferingCount();
    // The header names the record shown; its values follow through their model.
    WithTableOfKind(kind, [&](auto* table) {
        using Table = std::remove_pointer_t<decltype(table)>;
        const std::uint16_t shown = selectedRow<Table>();
        if (shown != 0 && shown >= first && shown <= last) {
            showHeader<Table>();
        }
    });
}

void TProbeMaterialDataBaseForm::showError(const QString& text) {
    MessageBox::Error(this, Text(ProgramTitle), text);
}

template <typename Table, typename Command>
void TProbeMaterialDataBaseForm::runCommand(TCommandId id, Command command) {
    // Between two records of a transfer the window still repaints and follows
    // the gauge, but no command starts: it would clear or replace the marks
    // of records not yet sent, or read while the transfer writes. A command
    // whose gauge was lost is let through: it looks for the gauge once more.
    TCommandState state = commandState<Table>();
    state.connected = true;
    if (!Allowed(ToolbarCommand(id).needs, state)) {
        return;
    }
    try {
        command();
    } catch (const std::exception& error) {
        showError(QString::fromStdString(error.what()));
    }
    // A close asked for during a transfer comes once its boxes are answered.
    if (closeAfterTransfer_) {
        closeAfterTransfer_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

template <typename Transfer> TOutcome TProbeMaterialDataBaseForm::runTransfer(Transfer transfer) {
    transferRunning_ = true;
    updateCommands();
    ScopeExit ended([this] {
        transferRunning_ = false;
        // Whatever the transfer did to the connection shows at once.
        refreshDeviceState();
    });
    TOutcome outcome = transfer();
    // An exchange that failed closed the link, though the gauge may well be
    // there still: it is looked for once more, as a device change does.
    const TUSBDeviceState& state = session_->DeviceState();
    if (!outcome && state.Connected == 0 && state.DeviceType != 0) {
        session_->CloseDevice();
        clock_.Wait(1000);
        session_->OpenDevice();
    }
    return outcome;
}

template <typename Table> void TProbeMaterialDataBaseForm::receive() {
    if (!gaugeReady(ReceiveErrorCaption)) {
        return;
    }
    const TOutcome outcome = runTransfer([this] { return session_->Receive<Table>(); });
    if (!outcome) {
        MessageBox::Error(this, CaptionOf(outcome), TextOf(outcome));
        return;
    }
    fillGrid<Table>();
    showConfig<Table>(1);
    UpdateActionStates();
}

template <typename Table> void TProbeMaterialDataBaseForm::send() {
    if (!gaugeReady(SendErrorCaption)) {
        return;
    }
    // The marks follow through the session, sent or not.
    const TOutcome outcome = runTransfer([this] { return session_->Send<Table>(); });
    if (!outcome) {
        MessageBox::Error(this, CaptionOf(outcome), TextOf(outcome));
    }
}

template <typename Table> void TProbeMaterialDataBaseForm::save() {
    using Ops = TTableOps<Table>;
    const QString path = FileDialog::SaveFileName(this, Text(Ops::SaveTitle), FileFilter(Ops::Kind),
                                                  FileSuffix(Ops::Kind));
    if (path.isEmpty()) {
        return;
    }
    // A name taken counts, a link to nothing included: saving creates its target.
    if (platform::NameTaken(SessionFileName(path)) &&
        MessageBox::Question(this, Text(ProgramTitle), Text(OverwriteQuestion)) !=
            MessageBox::Yes) {
        return;
    }
    if (const TOutcome saved = session_->Save<Table>(SessionFileName(path)); !saved) {
        MessageBox::Error(this, CaptionOf(saved), TextOf(saved));
    }
}

template <typename Table> void TProbeMaterialDataBaseForm::open() {
    using Ops = TTableOps<Table>;
    // The backups, once there are any, are a click away: Open there, Compare, Send.
    QList<FileDialog::Place> places;
    const TBackupFolder backups = BackupFolderOf(session_->Backups());
    std::error_code unknown;
    if (!backups.folder.empty() && std::filesystem::is_directory(backups.folder, unknown)) {
        places.append({DialogFolderName(backups.folder), Text(BackupsPlaceName)});
    }
    const QString path = FileDialog::OpenFileName(this, Text(Ops::OpenTitle), FileFilter(Ops::Kind),
                                                  FileSuffix(Ops::Kind), places);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return;
    }
    const TOutcome outcome = session_->Load<Table>(SessionFileName(path));
    if (outcome) {
        fillGrid<Table>();
        showConfig<Table>(1);
    } else if (!session_->HoldsData<Table>()) {
        // A refused file leaves the table holding no data: nothing is shown,
        // nothing is edited. A file that could not be read changed nothing,
        // and the record shown stays.
        showConfig<Table>(0);
    }
    UpdateActionStates();
    if (!outcome) {
        MessageBox::Error(this, CaptionOf(outcome), TextOf(outcome));
    }
}

template <typename Table> void TProbeMaterialDataBaseForm::compare() {
    if (!gaugeReady(ReceiveErrorCaption)) {
        return;
    }
    std::uint16_t differing = 0;
    const TOutcome outcome =
        runTransfer([&] { return session_->CompareWithGauge<Table>(differing); });
    if (!outcome) {
        MessageBox::Error(this, CaptionOf(outcome), TextOf(outcome));
        return;
    }
    if (differing == 0) {
        MessageBox::Information(this, Text(CompareCaption), Text(CompareNoneDiffer));
    }
    showDifferingCount();
}

void TProbeMaterialDataBaseForm::ReceiveEMATConfigsActionExecute() {
    runCommand<TEMATConfigs>(TCommandId::Receive, [this] { receive<TEMATConfigs>(); });
}
void TProbeMaterialDataBaseForm::SendEMATConfigsActionExecute() {
    runCommand<TEMATConfigs>(TCommandId::Send, [this] { send<TEMATConfigs>(); });
}
void TProbeMaterialDataBaseForm::SaveEMATConfigsActionExecute() {
    runCommand<TEMATConfigs>(TCommandId::Save, [this] { save<TEMATConfigs>(); });
}
void TProbeMaterialDataBaseForm::OpenEMATConfigsActionExecute() {
    runCommand<TEMATConfigs>(TCommandId::Open, [this] { open<TEMATConfigs>(); });
}
void TProbeMaterialDataBaseForm::ReceiveMaterialConfigsActionExecute() {
    runCommand<TMaterialConfigs>(TCommandId::Receive, [this] { receive<TMaterialConfigs>(); });
}
void TProbeMaterialDataBaseForm::SendMaterialConfigsActionExecute() {
    runCommand<TMaterialConfigs>(TCommandId::Send, [this] { send<TMaterialConfigs>(); });
}
void TProbeMaterialDataBaseForm::SaveMaterialConfigsActionExecute() {
    runCommand<TMaterialConfigs>(TCommandId::Save, [this] { save<TMaterialConfigs>(); });
}
void TProbeMaterialDataBaseForm::OpenMaterialConfigsActionExecute() {
    runCommand<TMaterialConfigs>(TCommandId::Open, [this] { open<TMaterialConfigs>(); });
}
void TProbeMaterialDataBaseForm::CompareEMATConfigsActionExecute() {
    runCommand<TEMATConfigs>(TCommandId::Compare, [this] { compare<TEMATConfigs>(); });
}
void TProbeMaterialDataBaseForm::CompareMaterialConfigsActionExecute() {
    runCommand<TMaterialConfigs>(TCommandId::Compare, [this] { compare<TMaterialConfigs>(); });
}
