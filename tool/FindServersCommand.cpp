/*
 * Broadcasts a discovery query from a statistics client and lists the servers that replied within
 * a waiting time. The --wait option is read first. The client then sends its query, and a one-shot
 * timer quits the event loop. Once the loop returns, the client's collected server list is printed
 * to OUT, one address a line. Progress goes to ERR through a console display.
 */
#include "FindServersCommand.h"

#include "ConsoleDisplay.h"
#include "Options.h"

#include <statistics/StatClient.h>
#include <statistics/StatMessages.h>

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

namespace Tool {
namespace {

constexpr qint64 DefaultWait = 1000;
// Caps --wait so that the value still fits the int the timer takes: 3,600,000 ms is far below
// int's limit.
constexpr qint64 MaxWait = 3'600'000; // an hour

int findServers(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto options = numberOptions(args, {{QStringLiteral("wait"), MaxWait}}, err);
    if (!options)
        return 2;
    Statistics::registerStatisticsClasses();
    Statistics::TStatClient client;
    // A taken reply address is only warned about; the query is still sent and the wait still runs.
    if (!client.canReceive())
        err << "kv2tool: " << client.GetAddress()
            << " is taken by a station on this computer; no answer can arrive\n";
    ConsoleDisplay display(err);
    client.setDisplay(&display);
    client.FindServers();
    // Without --wait, value() falls back to DefaultWait, so the loop runs for one second.
    QTimer::singleShot(int(options->value(QStringLiteral("wait"), DefaultWait)), qApp,
                       &QCoreApplication::quit);
    QCoreApplication::exec();
    // Answers that arrived since the last poll came within the wait too.
    client.Poll();
    for (const QString& server : client.Servers())
        out << server << '\n';
    return client.Servers().isEmpty() ? 1 : 0;
}

} // namespace

Command findServersCommand()
{
    return {"find-servers", "[--wait MS]", findServers,
            "Looks for statistics servers on the network and prints the reply address\n"
            "of each that answered within MS milliseconds (1000). Exit status 1 when\n"
            "none did."};
}

} // namespace Tool
