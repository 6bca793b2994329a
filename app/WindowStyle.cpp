#include "app/WindowStyle.h"

#include <QIconEngine>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <functional>
#include <utility>

namespace {

// An icon made by `make` when it is first asked for a size or a drawing.
class TDeferredIconEngine : public QIconEngine {
public:
    explicit TDeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

    QIconEngine* clone() const override { return new TDeferredIconEngine(*this); }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }

private:
    const QIcon& icon() {
        if (make_) {
            made_ = std::exchange(make_, nullptr)();
        }
        return made_;
    }

    std::function<QIcon()> make_;
    QIcon made_;
};

} // namespace

TWindowStyle::TWindowStyle(const QStyle& current)
    : QProxyStyle(QStyleFactory::create(current.name())) {}

QIcon TWindowStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (which != SP_ToolBarHorizontalExtensionButton &&
        which != SP_ToolBarVerticalExtensionButton) {
        return QProxyStyle::standardIcon(which, option, widget);
    }
    // The option and the widget are the caller's, gone by the first drawing:
    // the picture is the style's for its direction; a style replaced by then
    // draws nothing.
    const Qt::LayoutDirection direction = widget ? widget->layoutDirection() : Qt::LeftToRight;
    const QPointer<QStyle> base = baseStyle();
    return QIcon(new TDeferredIconEngine([base, which, direction] {
        if (base.isNull()) {
            return QIcon();
        }
        QStyleOption drawn;
        drawn.direction = direction;
        return base->standardIcon(which, &drawn, nullptr);
    }));
}
