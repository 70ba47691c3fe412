// Kvilant2, the testing station: fixes where its files are, then shows the
// login window, one pupil's work after another, until it is closed.
#include <questions/pictures/Pictures.h>
#include <station/engine/Locations.h>
#include <station/engine/StationWork.h>
#include <station/windows/FrmLogin.h>
#include <station/windows/FrmMain.h>
#include <statistics/StatMessages.h>

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QtMessageHandler defaultHandler = nullptr;

// Why windows cannot be shown here, or nothing when there is a display to
// try: the desktop platforms need the address of their display.
QString missingDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool desktop = platform.isEmpty() || platform.startsWith(QLatin1String("xcb")) ||
                         platform.startsWith(QLatin1String("wayland"));
    if (desktop && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("Kvilant2: no display to show the windows on (neither DISPLAY nor "
                              "WAYLAND_DISPLAY is set); start it on a desktop or under xvfb-run");
    return {};
}

// A display that is named but cannot be opened makes the toolkit give up
// while the application is created: that ends the program with a message
// and a failure status instead of an abort.
void startupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Kvilant2: cannot show the windows: %s\n",
                     message.toLocal8Bit().constData());
        std::_Exit(1);
    }
    defaultHandler(type, context, message);
}

// The test window of a Start, with the work made for it, shown until the
// work is over.
void runTestWindow(QWidget* parent, Station::WorkStart& start)
{
    Station::TFrmMain form(parent);
    auto work = std::make_unique<Station::StationWork>(form, start.Language, start.Configuration,
                                                       start.Topics, start.Request);
    form.setWork(std::move(work));
    form.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Kvilant2"));
    if (const QString problem = missingDisplay(); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    defaultHandler = qInstallMessageHandler(startupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);

    Pictures::registerPictureClasses();
    Statistics::registerStatisticsClasses();
    const Station::Locations locations = Station::Locations::fix(app.arguments().mid(1));
    // Test sources name their pictures relative to the program folder, as
    // when the station is started from there.
    QDir::setCurrent(locations.ProgramFolder);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Квилант II"));
    Station::TFrmLogin login(locations, runTestWindow);
    login.show();
    return app.exec();
}
