// A bare Qt window of the main window's size with one line of text, ended
// once it has first been painted: what any Qt 6 Widgets program that shows
// text costs to start.
#include "EndsAtFirstPaint.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TEndsAtFirstPaint window;
    window.setFixedSize(472, 451);
    const QLabel title(QStringLiteral("Менеджер ЭМАП и материалов"), &window);
    window.show();
    return application.exec();
}
