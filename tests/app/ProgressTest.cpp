#include "app/Clock.h"
#include "app/ProgressUnit.h"
#include "app/WindowTransferUi.h"
#include "model/StringsConst.h"
#include "tests/app/FakeClock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QTest>
#include <QTimer>

namespace {

QColor pixel(QWidget& widget, int x, int y) {
    return widget.grab().toImage().pixelColor(x, y);
}

void disposeOfClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class ProgressTest : public QObject {
    Q_OBJECT
private slots:
    void formLayoutAndSettings() {
        TProgressForm form;
        QCOMPARE(form.objectName(), QString("ProgressForm"));
        QCOMPARE(form.windowTitle(), QString("ProgressForm"));
        QCOMPARE(form.size(), QSize(240, 40));
        QCOMPARE(form.minimumSize(), QSize(240, 40));
        QCOMPARE(form.maximumSize(), QSize(240, 40));
        const Qt::WindowFlags flags = form.windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(form.testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(form.backgroundRole(), QPalette::Button);
        QCOMPARE(form.font().pixelSize(), 11);
        QVERIFY(!form.isVisible());

        auto* panel = form.findChild<QFrame*>("Panel1");
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->geometry(), QRect(0, 0, 240, 40));
        QCOMPARE(panel->frameShape(), QFrame::Panel);
        QCOMPARE(panel->frameShadow(), QFrame::Sunken);

        auto* gauge = form.findChild<QProgressBar*>("Gauge1");
        QVERIFY(gauge != nullptr);
        QCOMPARE(gauge->mapTo(&form, QPoint(0, 0)), QPoint(8, 8));
        QCOMPARE(gauge->size(), QSize(225, 25));
        QCOMPARE(gauge->orientation(), Qt::Horizontal);
        QCOMPARE(gauge->minimum(), 0);
        QCOMPARE(gauge->maximum(), 100);
        QCOMPARE(gauge->value(), 0);
        QCOMPARE(gauge->format(), QString("%p%"));
        QVERIFY(gauge->isTextVisible());
        QCOMPARE(gauge->text(), QString("0%"));
    }

    void gaugeDrawsNavyOnWhiteInABorder_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("leftEnd");
        QTest::addColumn<QColor>("rightEnd");
        const QColor navy(0, 0, 128);
        const QColor white(Qt::white);
        QTest::newRow("0") << 0 << white << white;
        QTest::newRow("50") << 50 << navy << white;
        QTest::newRow("100") << 100 << navy << navy;
    }

    void gaugeDrawsNavyOnWhiteInABorder() {
        QFETCH(int, value);
        QFETCH(QColor, leftEnd);
        QFETCH(QColor, rightEnd);
        TProgressForm form;
        form.Gauge1->setValue(value);
        QCOMPARE(pixel(*form.Gauge1, 3, 12), leftEnd);
        QCOMPARE(pixel(*form.Gauge1, 221, 12), rightEnd);
        QCOMPARE(pixel(*form.Gauge1, 0, 0), QColor(Qt::black));
        QCOMPARE(pixel(*form.Gauge1, 224, 24), QColor(Qt::black));
        QCOMPARE(form.Gauge1->text(), QString::number(value) + "%");
    }

    void gaugeTextStaysReadableOverTheFill() {
        // At 100 the percentage lies wholly over the fill: some of it must be light.
        TProgressForm form;
        form.Gauge1->setValue(100);
        const QImage image = form.Gauge1->grab().toImage();
        bool light = false;
        for (int x = 90; x < 135 && !light; ++x) {
            for (int y = 5; y < 20 && !light; ++y) {
                light = image.pixelColor(x, y).lightness() > 200;
            }
        }
        QVERIFY(light);
    }

    void showProgressSetsCaptionAndGaugeAndCentres() {
        QWidget mainWindow;
        mainWindow.setGeometry(200, 150, 472, 451);
        mainWindow.show();
        TFakeClock clock;
        TWindowTransferUi ui(&mainWindow, clock);
        QVERIFY(ui.ProgressForm() != nullptr);
        QVERIFY(!ui.ProgressForm()->isVisible());
        QCOMPARE(ui.ProgressForm()->parentWidget(), &mainWindow);

        ui.ShowProgress(Message(45));
        TProgressForm* form = ui.ProgressForm();
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QString("Считывание ЭМАП..."));
        QCOMPARE(form->Gauge1->value(), 0);
        QCOMPARE(form->frameGeometry().center(), mainWindow.frameGeometry().center());

        ui.SetProgress(70);
        ui.HideProgress();
        QVERIFY(!form->isVisible());
        ui.ShowProgress(Message(44));
        QCOMPARE(ui.ProgressForm(), form); // the same window, shown again
        QCOMPARE(form->windowTitle(), QString("Загрузка ЭМАП..."));
        QCOMPARE(form->Gauge1->value(), 0);
    }

    void setProgressMovesTheGauge_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("shown");
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("38") << 38 << 38;
        QTest::newRow("100") << 100 << 100;
        QTest::newRow("past the end") << 150 << 100;
        QTest::newRow("below zero") << -3 << 0;
    }

    void setProgressMovesTheGauge() {
        QFETCH(int, percent);
        QFETCH(int, shown);
        QWidget mainWindow;
        TFakeClock clock;
        TWindowTransferUi ui(&mainWindow, clock);
        ui.ShowProgress("x");
        ui.SetProgress(50);
        ui.SetProgress(percent);
        QCOMPARE(ui.ProgressForm()->Gauge1->value(), shown);
    }

    void aClosedProgressWindowIsReplaced() {
        QWidget mainWindow;
        TFakeClock clock;
        TWindowTransferUi ui(&mainWindow, clock);
        ui.ShowProgress(Message(47));
        QVERIFY(ui.ProgressForm()->close());
        disposeOfClosedWindows();
        QCOMPARE(ui.ProgressForm(), nullptr);
        QVERIFY(mainWindow.findChildren<TProgressForm*>().isEmpty());

        ui.SetProgress(40); // no window: nothing to move, and no crash
        ui.HideProgress();
        ui.ShowProgress(Message(46));
        QVERIFY(ui.ProgressForm() != nullptr);
        QVERIFY(ui.ProgressForm()->isVisible());
        QCOMPARE(ui.ProgressForm()->windowTitle(), QString("Загрузка Материалов..."));
        QCOMPARE(ui.ProgressForm()->parentWidget(), &mainWindow);
        ui.SetProgress(40);
        QCOMPARE(ui.ProgressForm()->Gauge1->value(), 40);
        QCOMPARE(mainWindow.findChildren<TProgressForm*>().size(), 1);
    }

    void busyCursorNests() {
        QWidget mainWindow;
        TFakeClock clock;
        TWindowTransferUi ui(&mainWindow, clock);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        ui.BeginBusyCursor();
        ui.BeginBusyCursor();
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ui.EndBusyCursor();
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
        ui.EndBusyCursor();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void anUnmatchedEndLeavesOtherCursorsAlone() {
        QWidget mainWindow;
        TFakeClock clock;
        TWindowTransferUi ui(&mainWindow, clock);
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        ui.EndBusyCursor();
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();
    }

    void aBusyCursorLeftSetEndsWithTheUi() {
        QWidget mainWindow;
        TFakeClock clock;
        {
            TWindowTransferUi ui(&mainWindow, clock);
            ui.BeginBusyCursor();
            ui.BeginBusyCursor();
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void pendingEventsRun() {
        QWidget mainWindow;
        TFakeClock clock;
        TWindowTransferUi ui(&mainWindow, clock);
        bool ran = false;
        QTimer::singleShot(0, [&ran] { ran = true; });
        ui.ProcessPendingEvents();
        QVERIFY(ran);
    }

    void waitGoesToTheClock() {
        QWidget mainWindow;
        TFakeClock clock;
        TWindowTransferUi ui(&mainWindow, clock);
        QElapsedTimer timer;
        timer.start();
        ui.Wait(1000);
        ui.Wait(1000);
        QVERIFY(timer.elapsed() < 500);
        QCOMPARE(clock.waits, (std::vector<int>{1000, 1000}));
    }

    void theRealClockBlocksForTheWholeTime() {
        TRealClock clock;
        QElapsedTimer timer;
        timer.start();
        clock.Wait(60);
        QVERIFY(timer.elapsed() >= 60);
    }
};

QTEST_MAIN(ProgressTest)
#include "ProgressTest.moc"
