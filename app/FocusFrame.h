#pragma once

#include <QPointer>
#include <QWidget>

// A frame in the palette's highlight colour around whichever control of the
// window has the keyboard focus, over it, so that the focus is plain to see
// in a light and a dark palette alike whatever the style draws itself. It
// takes no input and no focus.
class TFocusFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 2;

    explicit TFocusFrame(QWidget* window);
    // The control framed now, none while the focus is elsewhere.
    QWidget* Framed() const { return framed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* focused);
    void place();

    QPointer<QWidget> framed_;
};
