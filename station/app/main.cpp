// Kvilant2, the testing station: fixes where its files are, then shows the
// login window, one pupil's work after another, until it is closed.
#include <questions/pictures/Pictures.h>
#include <station/engine/Locations.h>
#include <station/engine/StationWork.h>
#include <station/windows/FrmLogin.h>
#include <station/windows/FrmMain.h>
#include <statistics/StatMessages.h>
#include <widgets/MessageBoxes.h>
#include <widgets/ProgramStart.h>
#include <widgets/WaitCursor.h>

#include <QApplication>
#include <QDir>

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

} // namespace

int main(int argc, char** argv)
{
    const auto app = Widgets::createApplication(argc, argv, QStringLiteral("Kvilant2"));
    Widgets::setProgramTitle(QStringLiteral("Квилант II"));

    Pictures::registerPictureClasses();
    Statistics::registerStatisticsClasses();
    const Station::Locations locations = Station::Locations::fix(app->arguments().mid(1));
    // Test sources name their pictures relative to the program folder, as
    // when the station is started from there.
    QDir::setCurrent(locations.ProgramFolder);
    Station::TFrmLogin login(locations, runTestWindow);
    login.show();
    return app->exec();
}
