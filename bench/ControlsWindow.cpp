// Another reference point beside the window with text: what a plain Qt program pays that shows
// what Kalvorn's bench shows at start: its five labels in their three fonts, its three push
// buttons and its log, in their places, in the installed faces that the layout's font names come
// to (Liberation Sans for "MS Sans Serif", Liberation Mono for "Courier New"), hinted in full as
// the layout asks. It paints nothing of its own (no tube, no ball) and takes none of Kalvorn's own
// measures for its start (fontconfig's thread, the log made in its own font). The texts and places
// are src/Main.cpp's, kept in step by hand.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace {

QFont Face(const QString& family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Controls"));
    window.resize(270, 600);
    // The bench's own font, which its buttons, its log and its small labels take.
    window.setFont(Face(QStringLiteral("Liberation Sans"), 11, false));

    const QFont title = Face(QStringLiteral("Liberation Mono"), 27, true);
    const QFont display = Face(QStringLiteral("Liberation Sans"), 32, false);
    struct Label {
        const char* text;
        const QFont* font;
        int left, top;
    };
    for (const Label& label :
         {Label{"Viskozita", &title, 48, 0}, Label{"0.00", &display, 8, 272},
          Label{"s", &display, 96, 272}, Label{"Kalvorn 1.0.0", nullptr, 8, 496},
          Label{"2026", nullptr, 8, 512}}) {
        auto* widget = new QLabel(QString::fromUtf8(label.text), &window);
        widget->setAlignment(Qt::AlignLeft | Qt::AlignTop); // from the top, as the bench draws them
        if (label.font != nullptr)
            widget->setFont(*label.font);
        widget->move(label.left, label.top);
    }
    // In the bench's order of creation, which is its tab order.
    (new QPushButton(QStringLiteral("&Nastavenia"), &window))->setGeometry(0, 360, 75, 25);
    (new QPushButton(QStringLiteral("&Start"), &window))->setGeometry(8, 40, 75, 25);
    auto* log = new QPlainTextEdit(QStringLiteral("Memo1"), &window);
    log->setGeometry(8, 136, 97, 97);
    (new QPushButton(QStringLiteral("Start/Stop"), &window))->setGeometry(8, 80, 73, 25);
    window.show();
    return QApplication::exec();
}
