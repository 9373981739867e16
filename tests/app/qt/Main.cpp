#include "toolkit/Application.h"
#include "toolkit/qt/QtAccess.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string_view>

namespace {

// The offscreen platform announces every window-manager request it cannot honour, and the font
// engine every face that lacks a script the random texts use; that is expected here and would
// bury the tests' own output.
void QuietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && (text.startsWith(QStringLiteral("This plugin does not support")) ||
                                 text.contains(QStringLiteral("OpenType support missing"))))
        return;
    qt_message_output(type, context, text);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // --error-box-returns-at-once: the error box opens and returns, as where the host owns the
    // event loop, instead of waiting for OK.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--error-box-returns-at-once")
            tk::qt::SetErrorBoxReturnsAtOnce(true);
    // Headless unless a display is asked for explicitly.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    qInstallMessageHandler(QuietPlatformNotes);
    tk::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
