// A bare Qt window of the main window's size with one line of text, ended
// once it has first been painted: what any Qt 6 Widgets program that shows
// text costs to start.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {

class TBareWindow : public QWidget {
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

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TBareWindow window;
    window.setFixedSize(472, 451);
    const QLabel title(QStringLiteral("Менеджер ЭМАП и материалов"), &window);
    window.show();
    return application.exec();
}
