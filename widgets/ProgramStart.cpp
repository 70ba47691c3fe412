/*
 * Creates the QApplication in steps. It refuses early when a desktop platform has no display
 * named, turns a fatal toolkit message into a refusal only while the application is constructed,
 * and then installs the plain-text tooltip filter. refuse writes through stdio, not the Qt
 * handlers.
 */
#include "ProgramStart.h"

#include "PlainText.h"

#include <cstdio>
#include <cstdlib>

namespace Widgets {
namespace {

QtMessageHandler defaultHandler = nullptr;
QByteArray programName;

[[noreturn]] void refuse(const QString& why)
{
    std::fprintf(stderr, "%s: %s\n", programName.constData(), why.toLocal8Bit().constData());
    // Ends at once, without exit handlers or static destructors, so nothing of the half-built
    // toolkit is torn down.
    std::_Exit(1);
}

// The desktop platforms need the address of their display.
bool displayNamed()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool desktop = platform.isEmpty() || platform.startsWith(QLatin1String("xcb")) ||
                         platform.startsWith(QLatin1String("wayland"));
    // An unset platform counts as a desktop one; any other platform, such as offscreen, needs no
    // display variable.
    return !desktop || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A display that is named but cannot be opened makes the toolkit give up
// while the application is created.
void startupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
        refuse(QStringLiteral("cannot show the windows: ") + message);
    defaultHandler(type, context, message);
}

} // namespace

std::unique_ptr<QApplication> createApplication(int& argc, char** argv, const QString& program)
{
    programName = program.toLocal8Bit();
    QCoreApplication::setApplicationName(program);
    if (!displayNamed())
        refuse(QStringLiteral("no display to show the windows on (neither DISPLAY nor "
                              "WAYLAND_DISPLAY is set); start it on a desktop or under xvfb-run"));
    // This handler lives only across the constructor; the previous one is restored right after.
    defaultHandler = qInstallMessageHandler(startupMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(defaultHandler);
    showToolTipsAsPlainText(*app);
    return app;
}

} // namespace Widgets
