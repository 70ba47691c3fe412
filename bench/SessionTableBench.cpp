// The server window's session table over a server endpoint holding 5,000
// sessions, fed in-process through the endpoint's own open and update
// operations: how many answer reports a second reach their rows, how long
// one takes (the endpoint applying the report, the model placing it, and a
// listener reading the row's 15 cells as a view repainting the row would),
// how long a new row takes once updates have put the order out of date, and
// how long a sort of all rows takes by a text, a number, a time and the date.
// The endpoint binds a loopback port and sends nothing.
//
//   bench_session_table [--sessions N] [--updates U] [--port-base P]
#include "LoopbackOnly.h"

#include <foundation/Random.h>
#include <server/model/SessionTableModel.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <numeric>
#include <time.h>
#include <vector>

using namespace Statistics;
using Server::SessionTableModel;

namespace {

struct Settings
{
    int sessions = 5000;
    int updates = 100000;
    int portBase = 29100;
};

Settings parse(const QStringList& args)
{
    Settings out;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const int value = args[i + 1].toInt();
        if (args[i] == QLatin1String("--sessions"))
            out.sessions = qBound(1, value, int(SessionBook::MaxSessions) - 1);
        else if (args[i] == QLatin1String("--updates"))
            out.updates = qBound(1, value, 1000000);
        else if (args[i] == QLatin1String("--port-base"))
            out.portBase = qBound(1024, value, 60000);
    }
    return out;
}

TSMSessionInit init(int pupil)
{
    TSMSessionInit m;
    m.PupilName = QString::fromUtf8("Ученик %1").arg(pupil, 5, 10, QLatin1Char('0'));
    m.Mode = pupil % 3 == 0 ? QStringLiteral("T") : QStringLiteral("K");
    m.ComputerName = QStringLiteral("PC%1").arg(pupil % 250, 3, 10, QLatin1Char('0'));
    m.UserName = QStringLiteral("pupil");
    m.Topics = QString::fromUtf8("Дроби, Проценты");
    m.Sender = QStringLiteral("\\\\%1\\mailslot\\kv2stat\\clnt").arg(m.ComputerName);
    return m;
}

double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// CPU time of this thread: apart from the clock time, an update's longest
// takes would otherwise show when other processes had the processor.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Settings settings = parse(app.arguments());
    keepToLoopback(settings.portBase);

    TScorehaller server;
    // The model's share of opening a session: from the endpoint's signal,
    // which reaches this listener first, to the row being inserted.
    QElapsedTimer rowClock;
    qint64 insertNs = 0;
    QObject::connect(&server.book(), &SessionBook::sessionOpened, &server,
                     [&rowClock] { rowClock.start(); });
    SessionTableModel model(server.book());
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                     [&] { insertNs += rowClock.nsecsElapsed(); });
    qsizetype shown = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         for (int c = from.column(); c <= to.column(); ++c)
                             shown += model.data(model.index(from.row(), c)).toString().size();
                     });

    // Pupils start in an order unrelated to their names, so every new row
    // is placed by a search through the rows.
    std::vector<int> pupils(std::size_t(settings.sessions));
    std::iota(pupils.begin(), pupils.end(), 1);
    Foundation::Random random(2024);
    for (std::size_t i = pupils.size(); i > 1; --i)
        std::swap(pupils[i - 1], pupils[std::size_t(random.below(int(i)))]);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::uint32_t> ids;
    for (int pupil : pupils)
        ids.push_back(server.openSession(init(pupil))->Id);
    const qint64 openNs = clock.nsecsElapsed();
    const qint64 placeNs = insertNs;

    // Sorted by points, the column every report changes, so each update
    // also checks whether its row still stands in order.
    model.sortByColumn(SessionTableModel::PointsColumn);
    const QString details =
        QString::fromUtf8("Вопрос 12. Какой газ преобладает в атмосфере Земли?\r\n"
                          "  [+] Азот  [-] Кислород  [-] Углекислый газ  [-] Аргон\r\n"
                          "Ответ: Азот. Баллы: 1 из 1\r\n");
    std::vector<qint64> updateNs;
    updateNs.reserve(std::size_t(settings.updates));
    qint64 longestCpuNs = 0;
    QElapsedTimer all;
    all.start();
    for (int u = 0; u < settings.updates; ++u) {
        const std::size_t s = std::size_t(u % settings.sessions);
        TSMSessionUpdate update;
        update.SessionId = ids[s];
        update.QuestionNo = std::uint32_t(u / settings.sessions + 1);
        update.Points = double(random.below(int(update.QuestionNo) * 4 + 1)) / 4;
        update.MaxPoints = update.QuestionNo;
        update.SchoolMark = QString::fromUtf8("хорошо");
        update.Details = details;
        const qint64 cpu = threadCpuNs();
        clock.restart();
        server.updateSession(update);
        updateNs.push_back(clock.nsecsElapsed());
        longestCpuNs = std::max(longestCpuNs, threadCpuNs() - cpu);
    }
    const qint64 allNs = all.nsecsElapsed();
    std::sort(updateNs.begin(), updateNs.end());
    const auto percentile = [&updateNs](double p) {
        return ms(updateNs[std::size_t(double(updateNs.size() - 1) * p)]);
    };

    insertNs = 0;
    server.openSession(init(0));
    const qint64 staleOpenNs = insertNs;

    struct Sort
    {
        int column;
        const char* what;
    };
    const Sort sorts[] = {
        {SessionTableModel::PupilColumn, "pupil (text)"},
        {SessionTableModel::PointsColumn, "points (number)"},
        {SessionTableModel::WorkTimeColumn, "work time (time)"},
        {SessionTableModel::EndDateColumn, "end date (date)"},
        {SessionTableModel::TopicsColumn, "topics (equal texts)"},
    };

    std::printf("sessions %d, updates %d (%d per session), %zu cell characters read back\n",
                settings.sessions, settings.updates, settings.updates / settings.sessions,
                std::size_t(shown));
    std::printf("opening the sessions: %.1f ms in all; the model placing each new row: "
                "%.1f us\n",
                ms(openNs), ms(placeNs) * 1000 / settings.sessions);
    std::printf("updates: %.0f per second\n", double(settings.updates) / (double(allNs) / 1e9));
    std::printf("one row update: mean %.4f ms, median %.4f ms, 99th percentile %.4f ms, "
                "longest %.4f ms (aim: under 1 ms)\n",
                ms(allNs) / settings.updates, percentile(0.5), percentile(0.99), percentile(1));
    std::printf("updates that took 1 ms or more: %td; longest in this thread's CPU time %.4f ms\n",
                updateNs.end() - std::lower_bound(updateNs.begin(), updateNs.end(), 1'000'000),
                ms(longestCpuNs));
    std::printf("a new row once updates put the order out of date (sorts all rows): %.2f ms\n",
                ms(staleOpenNs));
    for (const Sort& sort : sorts) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 5; ++run) {
            // Each timed sort starts from another column's order.
            model.sortByColumn(run % 2 == 0 ? SessionTableModel::ComputerColumn
                                            : SessionTableModel::MarkColumn);
            clock.restart();
            model.sortByColumn(sort.column);
            best = std::min(best, clock.nsecsElapsed());
        }
        std::printf("sort of %d rows by %s: %.2f ms (best of 5)\n", model.rowCount(), sort.what,
                    ms(best));
    }
    return 0;
}
