#include "app/ToolbarIcons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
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

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const bool doubled =
            size.width() > pictureSize().width() || size.height() > pictureSize().height();
        QString path = path_;
        if (doubled) {
            path.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
        }
        const QString key = path + QLatin1Char('/') + QString::number(mode);
        QPixmap drawn;
        if (!QPixmapCache::find(key, &drawn)) {
            // Read as the PNG it is: a reader left to guess the format
            // would load every image format plugin to ask each.
            QImageReader reader(path, "png");
            reader.setAutoDetectImageFormat(false);
            drawn = QPixmap::fromImage(reader.read());
            if (mode != QIcon::Normal) {
                // Greyed and the like, as Qt's style draws them.
                QStyleOption option;
                option.palette = QGuiApplication::palette();
                drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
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
