#include "app/ToolbarIcons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QResource>
#include <QStyle>
#include <QStyleOption>

#include <stdexcept>
#include <string>

QString ToolbarPicturePath(TToolbarPicture picture) {
    switch (picture) {
    case TToolbarPicture::Send:
        return QStringLiteral(":/icons/send.png");
    case TToolbarPicture::Receive:
        return QStringLiteral(":/icons/receive.png");
    case TToolbarPicture::Open:
        return QStringLiteral(":/icons/open.png");
    case TToolbarPicture::Save:
        return QStringLiteral(":/icons/save.png");
    case TToolbarPicture::Compare:
        return QStringLiteral(":/icons/compare.png");
    case TToolbarPicture::Table:
        return QStringLiteral(":/icons/table.png");
    case TToolbarPicture::Journal:
        return QStringLiteral(":/icons/journal.png");
    }
    throw std::invalid_argument(std::string(__FILE__) + ":" + std::to_string(__LINE__) +
                                ": no toolbar picture " +
                                std::to_string(static_cast<int>(picture)));
}

namespace {

// A drawing: at its own size from its pixels as Qt holds them, written at
// build time, so that the pictures shown at start need no PNG decoded; the
// doubled one, or one whose pixels are not there, read from its PNG, as the
// PNG it is (a reader left to guess the format would load every image
// format plugin to ask each).
QImage readPicture(const QString& pngPath, bool doubled) {
    if (!doubled) {
        QString pixelsPath = pngPath;
        pixelsPath.replace(QStringLiteral(".png"), QStringLiteral(".argb"));
        const QResource pixels(pixelsPath);
        const qint64 bytes = qint64{ToolbarPictureWidth} * ToolbarPictureHeight * 4;
        if (pixels.isValid() && pixels.compressionAlgorithm() == QResource::NoCompression &&
            pixels.size() == bytes) {
            return QImage(pixels.data(), ToolbarPictureWidth, ToolbarPictureHeight,
                          ToolbarPictureWidth * 4, QImage::Format_ARGB32_Premultiplied);
        }
    }
    QImageReader reader(pngPath, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Draws a picture from its drawing at its own size, or from the doubled one
// for a pixmap that large (a screen scaled to 200 % asks for one), reading
// each drawing only when it is first asked for and keeping it in Qt's pixmap
// cache: an unscaled screen never holds the doubled ones.
class TToolbarIconEngine : public QIconEngine {
public:
    explicit TToolbarIconEngine(QString path) : path_(std::move(path)) {}

    QIconEngine* clone() const override { return new TToolbarIconEngine(path_); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return pictureSize().scaled(size, Qt::KeepAspectRatio).boundedTo(pictureSize());
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {pictureSize()}; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const bool doubled =
            size.width() > pictureSize().width() || size.height() > pictureSize().height();
        QString path = path_;
        if (doubled) {
            path.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
        }
        const QString key = path + QLatin1Char('/') + QString::number(mode);
        QPixmap drawn;
        if (!QPixmapCache::find(key, &drawn)) {
            if (mode == QIcon::Normal) {
                drawn = QPixmap::fromImage(readPicture(path, doubled));
            } else {
                // Greyed and the like from the picture itself, as Qt's style draws them.
                QStyleOption option;
                option.palette = QGuiApplication::palette();
                drawn = QApplication::style()->generatedIconPixmap(
                    mode, pixmap(doubled ? 2 * pictureSize() : pictureSize(), QIcon::Normal, state),
                    &option);
            }
            QPixmapCache::insert(key, drawn);
        }
        return drawn.size() == size
                   ? drawn
                   : drawn.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale = painter->device()->devicePixelRatio();
        QPixmap drawn = pixmap(rect.size() * scale, mode, state);
        drawn.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, drawn);
    }

private:
    static QSize pictureSize() { return {ToolbarPictureWidth, ToolbarPictureHeight}; }

    QString path_;
};

} // namespace

QIcon ToolbarIcon(TToolbarPicture picture) {
    return QIcon(new TToolbarIconEngine(ToolbarPicturePath(picture)));
}
