#include "app/ToolbarIcons.h"

#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

Q_DECLARE_METATYPE(TToolbarPicture)

class ToolbarIconsTest : public QObject {
    Q_OBJECT
private slots:
    void picturesRenderAtTheirSize_data() {
        QTest::addColumn<TToolbarPicture>("picture");
        QTest::addColumn<QString>("path");
        QTest::newRow("0 send") << TToolbarPicture::Send << ":/icons/send.svg";
        QTest::newRow("1 receive") << TToolbarPicture::Receive << ":/icons/receive.svg";
        QTest::newRow("2 open") << TToolbarPicture::Open << ":/icons/open.svg";
        QTest::newRow("3 save") << TToolbarPicture::Save << ":/icons/save.svg";
        QTest::newRow("4 compare") << TToolbarPicture::Compare << ":/icons/compare.svg";
    }

    void picturesRenderAtTheirSize() {
        QFETCH(TToolbarPicture, picture);
        QFETCH(QString, path);
        QCOMPARE(ToolbarPicturePath(picture), path);

        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.defaultSize(), QSize(53, 52));

        const QIcon icon = ToolbarIcon(picture);
        QVERIFY(!icon.isNull());
        const QPixmap pixmap = icon.pixmap(QSize(53, 52));
        QCOMPARE(pixmap.size(), QSize(53, 52));

        // Not blank: a good part is painted, in several colours.
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int painted = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb rgb = image.pixel(x, y);
                if (qAlpha(rgb) > 200) {
                    ++painted;
                    colours.insert(rgb & 0xF0F0F0);
                }
            }
        }
        QVERIFY2(painted > 53 * 52 / 4, qPrintable(QString::number(painted)));
        QVERIFY2(colours.size() >= 4, qPrintable(QString::number(colours.size())));
    }

    void sendAndReceiveDiffer() {
        const QImage send = ToolbarIcon(TToolbarPicture::Send).pixmap(QSize(53, 52)).toImage();
        const QImage receive =
            ToolbarIcon(TToolbarPicture::Receive).pixmap(QSize(53, 52)).toImage();
        QVERIFY(send != receive);
    }
};

QTEST_MAIN(ToolbarIconsTest)
#include "ToolbarIconsTest.moc"
