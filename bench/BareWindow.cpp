// The yardstick for Kalvorn's start-up: the least a Qt Widgets program can do to show a window of
// the size Kalvorn's window has when it first appears, built with the same flags. Closing it ends
// the program, as closing Kalvorn's bench does.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(270, 600);
    window.show();
    return QApplication::exec();
}
