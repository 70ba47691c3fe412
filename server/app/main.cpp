// Scorehall, the statistics server: one per computer, guarded by its
// mailslot "k2stat"; its window lives behind a tray icon and holds the
// server endpoint until it is closed.
#include <server/windows/FrmMain.h>
#include <statistics/Mailslot.h>
#include <statistics/StatMessages.h>
#include <widgets/MessageBoxes.h>
#include <widgets/ProgramStart.h>

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    const auto app = Widgets::createApplication(argc, argv, QStringLiteral("Scorehall"));
    Widgets::setProgramTitle(QStringLiteral("Квилант II - Сервер статистики"));
    // The window hidden behind its tray icon is no reason to end, nor is
    // the last box closed while it is hidden: closing the window ends.
    QApplication::setQuitOnLastWindowClosed(false);
    Statistics::registerStatisticsClasses();

    // One server per computer: a second one stops here, before its window.
    // Started from a menu while the first sits in the tray, it says so in a
    // box, where a teacher sees it.
    auto guard = std::make_unique<Statistics::TMailslot>();
    try {
        guard->SetMailslotName(QStringLiteral("k2stat"));
        guard->SetActive(true);
    } catch (const Statistics::EMailslotException& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        Widgets::showMessageBox(nullptr, e.message(), QMessageBox::Critical);
        return 1;
    }

    Server::TFrmMain window(guard.release());
    return QApplication::exec();
}
