// What the window shows at its start (two tabs, the front page's toolbar of
// seven pictures, its grid with a header and a scroll bar, two bold headers,
// the two-row editor, the status bar) in Qt's stock widgets with nothing
// behind them, ended once it has first been painted: what any Qt 6 Widgets
// program showing these controls costs to start, the floor of the window's.
#include "EndsAtFirstPaint.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace {

QFont font(const char* family, int pixels, bool bold = false) {
    // As the window's fonts are chosen: among the families installed.
    const QString chosen = QFontDatabase::families().contains(QLatin1String(family))
                               ? QString::fromLatin1(family)
                               : QString();
    QFont made(chosen);
    made.setPixelSize(pixels);
    made.setBold(bold);
    return made;
}

QLabel* header(QWidget* parent, const QString& text, int top) {
    auto* label = new QLabel(text, parent);
    label->setFont(font("Liberation Sans", 13, true));
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    label->setGeometry(220, top, 243, 24);
    return label;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TEndsAtFirstPaint window;
    window.setFixedSize(472, 451);
    window.setFont(font("Liberation Sans", 11));
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 472, 432);
    tabs->tabBar()->setFont(font("Liberation Sans", 15, true));
    tabs->addTab(new QWidget, QStringLiteral("ЭМАП"));
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Материалы"));
    tabs->setCurrentWidget(page);

    auto* toolBar = new QToolBar(page);
    toolBar->setGeometry(0, 0, 464, 65);
    toolBar->setIconSize(QSize(48, 48));
    for (int picture = 0; picture < 7; ++picture) {
        QPixmap drawn(48, 48);
        drawn.fill(QColor(30 * picture, 110, 190));
        toolBar->addAction(QIcon(drawn), QString::number(picture));
    }
    auto* records = new QStandardItemModel(0, 3, page);
    records->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Название"), "!"});
    auto* grid = new QTableView(page);
    grid->setFont(font("DejaVu Sans", 13));
    grid->setModel(records);
    grid->verticalHeader()->hide();
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setGeometry(3, 66, 213, 333);
    header(page, QStringLiteral("Параметры"), 66);
    header(page, QStringLiteral("№0:НЕ ВЫБРАНО"), 90);
    auto* fields = new QStandardItemModel(2, 2, page);
    fields->setItem(1, 0, new QStandardItem(QStringLiteral("Скорость УЗ м/с")));
    auto* editor = new QTableView(page);
    editor->setFont(font("Liberation Sans", 13));
    editor->setModel(fields);
    editor->horizontalHeader()->hide();
    editor->verticalHeader()->hide();
    editor->setGeometry(220, 114, 243, 52);

    auto* status = new QStatusBar(&window);
    status->setGeometry(0, 432, 472, 19);
    status->addWidget(new QLabel(QStringLiteral("Прибор подключен")));
    window.show();
    return application.exec();
}
