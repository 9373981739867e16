// A reference point for reading the start-up figures, not the yardstick: the bare window with one
// line of text on it. Text is where a Qt program on Linux first needs fontconfig's configuration
// and font list, a face and its fallbacks; the bare window never draws any.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Text"));
    window.resize(270, 600);
    QLabel label(QStringLiteral("Viskozita"), &window);
    label.move(48, 0);
    window.show();
    return QApplication::exec();
}
