#include "app/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

namespace {

bool installed(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

} // namespace

class FontsTest : public QObject {
    Q_OBJECT
private slots:
    void standInsAreInstalledFamilies_data() {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("standIn"); // expected where the family itself is missing
        QTest::newRow("Arial") << "Arial"
                               << "Liberation Sans";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                       << "Liberation Sans";
        QTest::newRow("System") << "System"
                                << "DejaVu Sans";
    }

    void standInsAreInstalledFamilies() {
        QFETCH(QString, requested);
        QFETCH(QString, standIn);
        const QString expected = installed(requested) ? requested : standIn;
        const QFont font = WindowFont(requested, 13);
        QCOMPARE(font.family(), expected);
        // Drawn in that family, not in whatever the system substitutes.
        QCOMPARE(QFontInfo(font).family(), expected);
    }

    void pixelHeightAndWeight_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::newRow("tab font") << "MS Sans Serif" << 15 << true;
        QTest::newRow("window font") << "MS Sans Serif" << 11 << false;
        QTest::newRow("editor font") << "Arial" << 13 << false;
        QTest::newRow("grid font") << "System" << 13 << false;
    }

    void pixelHeightAndWeight() {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        const QFont font = WindowFont(family, pixels, bold);
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(font.bold(), bold);
        QCOMPARE(QFontInfo(font).pixelSize(), pixels);
        QCOMPARE(QFontInfo(font).bold(), bold);
    }

    void anInstalledFamilyIsUsedAsItIs() {
        QVERIFY(installed("DejaVu Serif"));
        QCOMPARE(WindowFont("DejaVu Serif", 12).family(), QString("DejaVu Serif"));
    }

    void anUnknownFamilyIsLeftToTheSystem() {
        QCOMPARE(WindowFont("No Such Family", 12).family(), QString("No Such Family"));
    }
};

QTEST_MAIN(FontsTest)
#include "FontsTest.moc"
