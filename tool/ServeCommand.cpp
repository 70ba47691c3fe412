/*
 * Runs a statistics server without windows and prints each message it executes as one JSON line on
 * OUT. The options are read first, and the server must own its receiving address. Each OnReceive
 * then prints and flushes the message and counts it toward --count, while --seconds arms a
 * one-shot timer. Either limit quits the event loop; with neither, nothing here ends it.
 */
#include "ServeCommand.h"

#include "ConsoleDisplay.h"
#include "Json.h"
#include "Options.h"

#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <limits>

namespace Tool {
namespace {

// Allows a count up to int's largest value.
constexpr qint64 MaxCount = std::numeric_limits<int>::max();
// About 23 days; in milliseconds it still fits the timer's int.
constexpr qint64 MaxSeconds = 2'000'000;

// {"class": ..., "SessionId": ..., "Sender": ..., then the message's own
// fields in stream order}.
QString jsonLine(const Statistics::TStatMessage& message)
{
    Statistics::FieldList fields{{QStringLiteral("class"), message.ClassName()},
                                 {QStringLiteral("SessionId"), double(message.SessionId)},
                                 {QStringLiteral("Sender"), message.Sender}};
    message.describeFields(fields);
    QStringList items;
    for (const auto& [name, value] : fields)
        items.append(jsonText(name) + QStringLiteral(": ") + jsonText(value));
    return u'{' + items.join(QStringLiteral(", ")) + u'}';
}

int serve(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const auto options = numberOptions(
        args, {{QStringLiteral("count"), MaxCount}, {QStringLiteral("seconds"), MaxSeconds}}, err);
    if (!options)
        return 2;
    Statistics::registerStatisticsClasses();
    Statistics::TScorehaller server;
    // Unlike find-servers, a taken address is fatal here, with exit status 1.
    if (!server.canReceive()) {
        err << "kv2tool: " << server.GetAddress()
            << " is taken: another server runs on this computer\n";
        return 1;
    }
    ConsoleDisplay display(err);
    server.setDisplay(&display);

    // A missing --count gives 0, and so does "--count 0"; the count > 0 test below then never
    // stops the server.
    const qint64 count = options->value(QStringLiteral("count"), 0);
    qint64 executed = 0;
    QObject::connect(&server, &Statistics::TStatistics::OnReceive, &server,
                     [&](Statistics::TStatMessage& message) {
                         out << jsonLine(message) << '\n';
                         out.flush();
                         // Datagrams already waiting behind the last one stay untaken, so
                         // that exactly COUNT messages are executed and printed.
                         if (count > 0 && ++executed == count) {
                             server.stopReceiving();
                             QCoreApplication::quit();
                         }
                     });
    if (options->contains(QStringLiteral("seconds")))
        QTimer::singleShot(int(options->value(QStringLiteral("seconds")) * 1000), qApp,
                           &QCoreApplication::quit);
    err << "kv2tool: serving at " << server.GetAddress() << '\n';
    // Flushed before exec so that the address shows while the loop blocks.
    err.flush();
    QCoreApplication::exec();
    return 0;
}

} // namespace

Command serveCommand()
{
    return {"serve", "[--count N] [--seconds S]", serve,
            "Answers stations as the statistics server does, without windows, and\n"
            "prints every message it executed as one JSON line; stops after N\n"
            "messages or S seconds."};
}

} // namespace Tool
