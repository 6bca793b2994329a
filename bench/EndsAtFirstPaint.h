#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

// A window that ends the program once it has first been painted: the start
// of a program of Qt's alone, timed against the window's.
class TEndsAtFirstPaint : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (!painted_) {
            painted_ = true;
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
    }

private:
    bool painted_ = false;
};
