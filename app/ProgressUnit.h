#pragma once

#include <QProgressBar>
#include <QWidget>

class QFrame;

// A bar gauge: navy fill on white inside a single black border, the
// percentage in the middle, drawn white where it lies over the fill and navy
// where it lies over the background so that it stays readable at every value.
class TGauge : public QProgressBar {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent = nullptr);

    static QColor FillColor();
    static QColor BackgroundColor();
    static QColor BorderColor();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The small window a transfer shows while it runs: no title-bar buttons,
// always on top, a sunken panel holding the gauge. Closing it disposes of it.
class TProgressForm : public QWidget {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* owner = nullptr);

    QFrame* Panel1;
    TGauge* Gauge1;

protected:
    void showEvent(QShowEvent* event) override;
};
