#include "app/ToolbarIcons.h"
#include "tests/app/GuiTestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QSet>
#include <QStyle>
#include <QStyleOption>

namespace {

struct PictureRow {
    const char* name;
    TToolbarPicture picture;
    QString path;
};

class ToolbarPictureTest : public testing::TestWithParam<PictureRow> {};

TEST_P(ToolbarPictureTest, PicturesRenderAtTheirSize) {
    const TToolbarPicture picture = GetParam().picture;
    const QString& path = GetParam().path;
    EXPECT_EQ(ToolbarPicturePath(picture), path);

    // Drawn at build time at the picture's size, and at twice it for
    // screens scaled to 200 %.
    EXPECT_EQ(QImage(path).size(), QSize(53, 52));
    QString doubled = path;
    doubled.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
    EXPECT_EQ(QImage(doubled).size(), QSize(106, 104));

    // Its pixels as Qt holds them, written at build time and stored
    // uncompressed, are the PNG's: the window shows them without decoding.
    QString pixelsPath = path;
    pixelsPath.replace(QStringLiteral(".png"), QStringLiteral(".argb"));
    const QResource pixels(pixelsPath);
    ASSERT_TRUE(pixels.isValid()) << pixelsPath.toStdString();
    EXPECT_EQ(pixels.compressionAlgorithm(), QResource::NoCompression);
    EXPECT_EQ(pixels.size(), 53 * 52 * 4);

    const QIcon icon = ToolbarIcon(picture);
    ASSERT_FALSE(icon.isNull());
    const QPixmap pixmap = icon.pixmap(QSize(53, 52));
    EXPECT_EQ(pixmap.size(), QSize(53, 52));
    const auto premultiplied = [](const QImage& image) {
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    EXPECT_EQ(premultiplied(pixmap.toImage()), premultiplied(QImage(path)));
    // Greyed from the same picture, as the style greys it.
    QStyleOption option;
    option.palette = QGuiApplication::palette();
    EXPECT_EQ(premultiplied(icon.pixmap(QSize(53, 52), QIcon::Disabled).toImage()),
              premultiplied(QApplication::style()
                                ->generatedIconPixmap(QIcon::Disabled,
                                                      QPixmap::fromImage(QImage(path)), &option)
                                .toImage()));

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
    EXPECT_GT(painted, 53 * 52 / 4);
    EXPECT_GE(colours.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ToolbarPictureTest,
    testing::Values(PictureRow{"0 send", TToolbarPicture::Send, ":/icons/send.png"},
                    PictureRow{"1 receive", TToolbarPicture::Receive, ":/icons/receive.png"},
                    PictureRow{"2 open", TToolbarPicture::Open, ":/icons/open.png"},
                    PictureRow{"3 save", TToolbarPicture::Save, ":/icons/save.png"},
                    PictureRow{"4 compare", TToolbarPicture::Compare, ":/icons/compare.png"},
                    PictureRow{"5 table", TToolbarPicture::Table, ":/icons/table.png"},
                    PictureRow{"6 journal", TToolbarPicture::Journal, ":/icons/journal.png"}),
    RowName());

TEST(ToolbarIconsTest, SendAndReceiveDiffer) {
    const QImage send = ToolbarIcon(TToolbarPicture::Send).pixmap(QSize(53, 52)).toImage();
    const QImage receive = ToolbarIcon(TToolbarPicture::Receive).pixmap(QSize(53, 52)).toImage();
    EXPECT_NE(send, receive);
}

} // namespace

namespace {

// On a screen scaled to 200 % the icon takes the doubled drawing, not the
// small one blown up.
TEST(ToolbarIconsTest, ScaledScreensGetTheDoubledDrawing) {
    const QPixmap pixmap = ToolbarIcon(TToolbarPicture::Open).pixmap(QSize(53, 52), 2.0);
    // QPixmap::size() is in device pixels, so 53 by 52 at a ratio of 2.0 is 106 by 104.
    EXPECT_EQ(pixmap.size(), QSize(106, 104));
    // Images of different formats compare unequal whatever they show, so the file is converted to
    // the pixmap's format first.
    EXPECT_EQ(
        pixmap.toImage(),
        QImage(QStringLiteral(":/icons/open@2x.png")).convertToFormat(pixmap.toImage().format()));
}

} // namespace
