#include "app/FocusFrame.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

TFocusFrame::TFocusFrame(QWidget* window) : QWidget(window) {
    setObjectName("FocusFrame");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
}

void TFocusFrame::follow(QWidget* focused) {
    if (framed_ != nullptr) {
        framed_->removeEventFilter(this);
    }
    framed_ = focused != nullptr && focused != parentWidget() && focused->window() == parentWidget()
                  ? focused
                  : nullptr;
    if (framed_ == nullptr) {
        hide();
        return;
    }
    framed_->installEventFilter(this);
    place();
}

void TFocusFrame::place() {
    if (framed_ == nullptr || !framed_->isVisible()) {
        hide();
        return;
    }
    setGeometry(QRect(framed_->mapTo(parentWidget(), QPoint(0, 0)), framed_->size()));
    raise();
    show();
    update();
}

bool TFocusFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == framed_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), Width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(Width / 2.0, Width / 2.0, -Width / 2.0, -Width / 2.0));
}
