// Scorehall, the statistics server: one per computer, guarded by its
// mailslot "k2stat"; its window lives behind a tray icon and holds the
// server endpoint until it is closed.
#include <server/windows/FrmMain.h>
#include <statistics/Mailslot.h>
#include <statistics/StatMessages.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QtMessageHandler defaultHandler = nullptr;

// Qt ends the program with a fatal message when no display can be opened
// (none set, or one that does not answer); say why and stop with a status
// instead of aborting.
void refuseWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        defaultHandler(type, context, text);
        return;
    }
    std::fputs("Scorehall: no display to show the server window on (set DISPLAY or "
               "WAYLAND_DISPLAY)\n",
               stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    defaultHandler = qInstallMessageHandler(refuseWithoutDisplay);
    QApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);
    QApplication::setApplicationName(QStringLiteral("Scorehall"));
    // The window hidden behind its tray icon is no reason to end, nor is
    // the last box closed while it is hidden: closing the window ends.
    QApplication::setQuitOnLastWindowClosed(false);
    Statistics::registerStatisticsClasses();

    // One server per computer: a second one stops here, before any window.
    auto guard = std::make_unique<Statistics::TMailslot>();
    try {
        guard->SetMailslotName(QStringLiteral("k2stat"));
        guard->SetActive(true);
    } catch (const Statistics::EMailslotException& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }

    Server::TFrmMain window(guard.release());
    QGuiApplication::setApplicationDisplayName(window.windowTitle());
    return QApplication::exec();
}
