// The main window's controls, their names, places, fonts and colours.
#include "app/ConfigTableModel.h"
#include "app/Fonts.h"
#include "app/ParameterEditor.h"
#include "app/QELMainForm.h"
#include "app/RecordFieldsModel.h"
#include "app/SelectorGrid.h"
#include "app/ToolbarIcons.h"
#include "app/WindowTexts.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <variant>

namespace {

constexpr int clientWidth = 472, clientHeight = 451, statusHeight = 19;

// Buttons show their picture only: no tooltips anywhere in the window.
class TNoToolTips : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

// A panel with a raised outer and a lowered inner bevel, white inside.
QFrame* bevelledPanel(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* outer = new QFrame(parent);
    outer->setObjectName(name);
    outer->setGeometry(geometry);
    outer->setFrameStyle(QFrame::Panel | QFrame::Raised);
    outer->setLineWidth(1);
    outer->setAutoFillBackground(true);
    QPalette white = outer->palette();
    white.setColor(QPalette::Window, Qt::white);
    outer->setPalette(white);
    auto* inner = new QFrame(outer);
    inner->setGeometry(1, 1, geometry.width() - 2, geometry.height() - 2);
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    inner->setLineWidth(1);
    return outer;
}

// A display-only header: disabled, bold, like one section of a header control.
QLabel* header(QWidget* parent, const QString& name, const QRect& geometry, Qt::Alignment align) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(WindowFont("MS Sans Serif", 13, true));
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setIndent(4);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Button);
    label->setEnabled(false);
    return label;
}

// The names of a page's controls; its toolbar's come with the commands.
struct TPageNames {
    const char *tab, *toolBar, *selectorPanel, *grid, *detailsPanel, *caption, *numberAndName,
        *editor;
};

const TPageNames pageNames[2] = {
    {"EMATConfigsTabSheet", "EMATConfigsToolBar", "EMATConfigsSelectorDataPanel",
     "EMATConfigurationsSelectorDataDrawGrid", "EMATConfigDetailsPanel",
     "EMATConfigsCaptionConfigDetailsHeaderControl", "EMATConfigsNamenNumberDetailsHeaderControl",
     "EMATConditionsConfigDetailsStringGrid"},
    {"MaterialConfigsTabSheet", "MaterialConfigsToolBar", "MaterialConfigsSelectorDataPanel",
     "MaterialConfigurationsSelectorDataDrawGrid", "MaterialConfigDetailsPanel",
     "MaterialConfigsCaptionConfigDetailsHeaderControl",
     "MaterialConfigsNamenNumberDetailsHeaderControl", "MaterialConditionsConfigDetailsStringGrid"},
};

QString textOf(const TTextRef& text) {
    return std::visit([](auto number) { return Text(number); }, text);
}

} // namespace

void TProbeMaterialDataBaseForm::buildWindow() {
    // A fixed-size dialog frame with a close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(clientWidth, clientHeight);
    move(335, 151);
    setFont(WindowFont("MS Sans Serif", 11));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    MainPageControl = new QTabWidget(this);
    MainPageControl->setObjectName("MainPageControl");
    MainPageControl->setGeometry(0, 0, clientWidth, clientHeight - statusHeight);
    MainPageControl->tabBar()->setFont(WindowFont("MS Sans Serif", 15, true));
    buildPage(EMATPage, true);
    buildPage(MaterialPage, false);
    MainPageControl->setCurrentWidget(MaterialPage.TabSheet);
    buildEditCommands();
    // The edit commands act on the page in front.
    connect(MainPageControl, &QTabWidget::currentChanged, this, [this] { updateCommands(); });

    MainStatusBar = new QStatusBar(this);
    MainStatusBar->setObjectName("MainStatusBar");
    MainStatusBar->setGeometry(0, clientHeight - statusHeight, clientWidth, statusHeight);
    MainStatusBar->setSizeGripEnabled(false);
    StatusPanel = new QLabel(MainStatusBar);
    StatusPanel->setObjectName("MainStatusBarPanel");
    StatusPanel->setMinimumWidth(500);
    MainStatusBar->addWidget(StatusPanel);
}

void TProbeMaterialDataBaseForm::buildPage(TConfigPage& page, bool emat) {
    const int pageIndex = emat ? 0 : 1;
    const TPageNames& names = pageNames[pageIndex];
    page.TabSheet = new QWidget;
    page.TabSheet->setObjectName(names.tab);
    page.TabSheet->setFont(WindowFont("MS Sans Serif", 16, true));
    page.TabSheet->setAutoFillBackground(true);
    page.TabSheet->setBackgroundRole(QPalette::Button);
    MainPageControl->addTab(page.TabSheet, QString());
    buildToolBar(page, pageIndex);

    page.SelectorPanel = bevelledPanel(page.TabSheet, names.selectorPanel, {1, 64, 217, 337});
    page.Model = new TConfigTableModel(*session_, emat ? TableKind::EMAT : TableKind::Materials,
                                       page.SelectorPanel);
    page.SelectorGrid = new TSelectorGrid(page.SelectorPanel);
    page.SelectorGrid->SetModel(page.Model);
    page.SelectorGrid->setObjectName(names.grid);
    page.SelectorGrid->setGeometry(2, 2, 213, 333);
    page.SelectorGrid->setFont(WindowFont("System", 13));
    connect(page.SelectorGrid, &TSelectorGrid::cellSelected, this, [this, emat](int row, int col) {
        if (emat) {
            EMATConfigurationsSelectorDataDrawGridSelectCell(col, row);
        } else {
            MaterialConfigurationsSelectorDataDrawGridSelectCell(col, row);
        }
    });

    connect(page.SelectorGrid, &TSelectorGrid::gridDoubleClicked, this,
            [this, emat](int row, int column, const QPoint& pointer) {
                if (emat) {
                    EMATConfigurationsSelectorDataDrawGridDblClick(row, column, pointer);
                } else {
                    MaterialConfigurationsSelectorDataDrawGridDblClick(row, column, pointer);
                }
            });

    // The editor is as tall as its rows (two, as designed, for either table),
    // and the panel as tall as the editor: a field the editor gains shows.
    auto* fields = new TRecordFieldsModel(
        *session_, emat ? TableKind::EMAT : TableKind::Materials,
        [this, pageIndex] { return selectedRow_[pageIndex]; }, this);
    const int editorHeight = fields->rowCount() * TParameterEditor::RowHeight + 2;
    page.DetailsPanel =
        bevelledPanel(page.TabSheet, names.detailsPanel, {218, 64, 247, 50 + editorHeight + 2});
    fields->setParent(page.DetailsPanel);
    page.Fields = fields;
    page.CaptionHeader =
        header(page.DetailsPanel, names.caption, {2, 2, 243, 24}, Qt::AlignHCenter);
    page.NameAndNumberHeader =
        header(page.DetailsPanel, names.numberAndName, {2, 26, 243, 24}, Qt::AlignLeft);
    page.Editor = new TParameterEditor(page.DetailsPanel);
    page.Editor->SetModel(page.Fields);
    page.Editor->setObjectName(names.editor);
    page.Editor->setGeometry(2, 50, 243, editorHeight);
    page.Editor->setFont(WindowFont("Arial", 13));
    connect(page.Editor, &TParameterEditor::enterPressed, this,
            [this, emat](int, Qt::KeyboardModifiers modifiers) {
                if (emat) {
                    EMATConditionsConfigDetailsStringGridKeyDown(Qt::Key_Return, modifiers);
                } else {
                    MaterialConditionsConfigDetailsStringGridKeyDown(Qt::Key_Return, modifiers);
                }
            });
}

void TProbeMaterialDataBaseForm::buildEditCommands() {
    UndoAction = new QAction(Text(UndoName), this);
    UndoAction->setObjectName("UndoAction");
    UndoAction->setShortcuts(QKeySequence::Undo);
    connect(UndoAction, &QAction::triggered, this, &TProbeMaterialDataBaseForm::UndoActionExecute);
    addAction(UndoAction);
    RedoAction = new QAction(Text(RedoName), this);
    RedoAction->setObjectName("RedoAction");
    RedoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(RedoAction, &QAction::triggered, this, &TProbeMaterialDataBaseForm::RedoActionExecute);
    addAction(RedoAction);
}

void TProbeMaterialDataBaseForm::buildToolBar(TConfigPage& page, int pageIndex) {
    const auto at = static_cast<std::size_t>(pageIndex);
    page.ToolBar = new QToolBar(page.TabSheet);
    page.ToolBar->setObjectName(pageNames[pageIndex].toolBar);
    page.ToolBar->setGeometry(0, 0, 464, 65);
    page.ToolBar->setMovable(false);
    page.ToolBar->setFloatable(false);
    page.ToolBar->setIconSize(QSize(ToolbarPictureWidth, ToolbarPictureHeight));
    page.ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* noToolTips = new TNoToolTips(page.ToolBar);

    for (const TToolbarCommand& command : ToolbarCommands()) {
        if (command.separatorBefore[at] != nullptr) {
            QAction* separator = page.ToolBar->addSeparator();
            separator->setObjectName(command.separatorBefore[at]);
            page.ToolBar->widgetForAction(separator)->setFixedWidth(8);
        }
        auto* action = new QAction(ToolbarIcon(command.picture), QString(), this);
        action->setObjectName(command.actionName[at]);
        connect(action, &QAction::triggered, this, command.run[at]);
        page.ToolBar->addAction(action);
        QWidget* button = page.ToolBar->widgetForAction(action);
        button->setObjectName(command.buttonName[at]);
        button->setFixedSize(60, 58);
        const QString name = textOf(command.accessibleName[at]);
        button->setAccessibleName(name);
        // The original tool's buttons show their picture only; this
        // program's own commands say what they do.
        if (command.showsToolTip) {
            action->setToolTip(name);
            button->setToolTip(name);
        } else {
            button->installEventFilter(noToolTips);
        }
        page.*command.action = action;
    }
}
