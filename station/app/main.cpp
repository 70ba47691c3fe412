// Kvilant2, the testing station: fixes where its files are, then shows the
// login window, one pupil's work after another, until it is closed.
#include <foundation/Identity.h>
#include <questions/pictures/Pictures.h>
#include <station/engine/Locations.h>
#include <station/engine/SampleTopics.h>
#include <station/engine/StationWork.h>
#include <station/windows/FrmLogin.h>
#include <station/windows/FrmMain.h>
#include <statistics/StatMessages.h>
#include <widgets/MessageBoxes.h>
#include <widgets/ProgramStart.h>
#include <widgets/WaitCursor.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>

#include <cstdio>
#include <memory>

namespace {

// The test window of a Start, with the work made for it, shown until the
// work is over.
void runTestWindow(QWidget* parent, Station::WorkStart& start)
{
    Station::TFrmMain form(parent);
    std::unique_ptr<Station::StationWork> work;
    {
        // The ticked sources compile and the question files are read first.
        const Widgets::WaitCursor busy;
        work = std::make_unique<Station::StationWork>(form, start.Language, start.Configuration,
                                                      start.Topics, start.Request);
    }
    form.setWork(std::move(work));
    form.exec();
}

// An installed station started for the first time by a user has an empty
// program folder: the sample topics the package ships go there, so the
// first login window has topics to try. Only the user's own data folder
// gets them; a folder named by KVILANT_HOME or a portable copy's is the
// admin's choice.
void copySamplesOnFirstStart(const QString& programFolder)
{
    namespace Identity = Foundation::Identity;
    if (programFolder != Identity::dataFolder())
        return;
    const Station::SampleCopy copy = Station::copySampleTopics(
        Identity::packageDataFolder() + QStringLiteral("samples"), programFolder);
    if (copy.Result == Station::SampleCopy::Outcome::Failed)
        std::fprintf(stderr, "Kvilant2: the sample topics were not all copied: %s\n",
                     qUtf8Printable(copy.Error));
}

// KVILANT_EXIT_WHEN_SHOWN=1 ends the station with status 0 once the login
// window's first frame is painted: the start-up benchmark times the start
// to that frame against a bare window's.
class ExitWhenShown : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued: the whole frame is painted and flushed first.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    const auto app = Widgets::createApplication(argc, argv, QStringLiteral("Kvilant2"));
    Widgets::setProgramTitle(QStringLiteral("Квилант II"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/station/pictures/kvilant2.svg")));

    Pictures::registerPictureClasses();
    Statistics::registerStatisticsClasses();
    const Station::Locations locations = Station::Locations::fix(app->arguments().mid(1));
    copySamplesOnFirstStart(locations.ProgramFolder);
    // Test sources name their pictures relative to the program folder, as
    // when the station is started from there.
    QDir::setCurrent(locations.ProgramFolder);
    Station::TFrmLogin login(locations, runTestWindow);
    ExitWhenShown exitWhenShown;
    if (qEnvironmentVariable("KVILANT_EXIT_WHEN_SHOWN") == QLatin1String("1"))
        login.installEventFilter(&exitWhenShown);
    login.show();
    return app->exec();
}
