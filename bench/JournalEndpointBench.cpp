// What keeping the lesson journal costs the server endpoint, and what
// bringing a lesson back at start costs. A sender thread plays a class of N
// stations (5,000) over loopback: each station's init waits for its session
// id, then R answer reports (40) of about 200 characters a station go out
// round by round across the class, then every done. The same lesson is fed
// once to an endpoint alone and once to an endpoint with a LessonKeeper
// recording into a LessonJournal in a temporary folder; the time from the
// first datagram to the last one executed is compared. The sender keeps at
// most W datagrams (1,000) sent but not yet executed, so the socket's buffer
// never overflows, and every drop is counted: the endpoint's counters, the
// sessions and reports its book holds, the journal's dropped events.
//
// Then the journal is opened again and the lesson read back: the events
// alone (LessonJournal::events), and a LessonKeeper made over a fresh
// endpoint, which replays them into its book as a restarted server does.
// Datagrams stay on 127.0.0.0/8.
//
// The machine is shared, so the two are fed by turns, off then on, ROUNDS
// times (2), and the best of each counts.
//
//   bench_journal_endpoint [--sessions N] [--reports R] [--window W]
//                          [--rounds K] [--port-base P] [--folder DIR]
#include "LoopbackOnly.h"

#include <foundation/ByteStream.h>
#include <foundation/Error.h>
#include <server/journal/LessonJournal.h>
#include <server/journal/LessonKeeper.h>
#include <statistics/Datagram.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>
#include <statistics/Transport.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace Statistics;
using Server::LessonJournal;
using Server::LessonKeeper;

namespace {

// Without progress for this long the rest counts as lost.
constexpr int StallMs = 5000;

struct Settings
{
    int sessions = 5000;
    int reports = 40;
    int window = 1000;
    int rounds = 2;
    int portBase = 29200;
    QString folder;
};

Settings parse(const QStringList& args)
{
    Settings out;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const int value = args[i + 1].toInt();
        if (args[i] == QLatin1String("--sessions"))
            out.sessions = qBound(1, value, int(SessionBook::MaxSessions));
        else if (args[i] == QLatin1String("--reports"))
            out.reports = qBound(1, value, int(SessionBook::MaxReportsPerSession));
        else if (args[i] == QLatin1String("--window"))
            out.window = qBound(1, value, 100000);
        else if (args[i] == QLatin1String("--rounds"))
            out.rounds = qBound(1, value, 20);
        else if (args[i] == QLatin1String("--port-base"))
            out.portBase = qBound(1024, value, 60000);
        else if (args[i] == QLatin1String("--folder"))
            out.folder = args[i + 1];
    }
    return out;
}

double seconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e9;
}

sockaddr_in address(quint32 ip, quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

QString details(int question)
{
    return QString::fromUtf8("Вопрос %1. Какой газ преобладает в атмосфере Земли?\r\n"
                             "  [+] Азот  [-] Кислород  [-] Углекислый газ  [-] Аргон\r\n"
                             "Выбрано: Азот. Ответ верный. Баллы: 1 из 1. Время на ответ: "
                             "00:00:17. Всего: %1 из %1\r\n")
        .arg(question, 2, 10, QLatin1Char('0'));
}

qint64 cpuNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

qint64 processCpuNs()
{
    return cpuNs(CLOCK_PROCESS_CPUTIME_ID);
}

qint64 threadCpuNs()
{
    return cpuNs(CLOCK_THREAD_CPUTIME_ID);
}

// The class: one socket on 127.1.0.1 at the stations' port, each station
// naming a computer of its own in its messages.
class Sender
{
public:
    Sender(const Settings& settings, std::atomic<quint64>& executed)
        : m_settings(settings), m_executed(executed),
          m_server(address(INADDR_LOOPBACK, Transport::portFor(QStringLiteral("kv2stat\\srvr"))))
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in own = address((127u << 24) | (1u << 16) | 1u,
                                        Transport::portFor(QStringLiteral("kv2stat\\clnt")));
        if (m_socket < 0 ||
            bind(m_socket, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0)
            throw Foundation::Error(QStringLiteral("cannot bind the stations' socket"));
    }
    ~Sender() { close(m_socket); }

    // Plays the lesson; runs on a thread of its own.
    void run()
    {
        const qint64 threadFrom = threadCpuNs();
        QElapsedTimer clock;
        clock.start();
        std::vector<std::uint32_t> ids(std::size_t(m_settings.sessions), 0);
        for (int s = 0; s < m_settings.sessions; ++s) {
            TSMSessionInit init;
            init.PupilName = QString::fromUtf8("Ученик %1").arg(s, 5, 10, QLatin1Char('0'));
            init.Mode = QStringLiteral("K");
            init.ComputerName = station(s);
            init.UserName = QStringLiteral("pupil");
            init.Topics = QString::fromUtf8("Физика, Химия");
            send(datagram(init, s, 0));
            ids[std::size_t(s)] = awaitSessionId().value_or(0);
            if (ids[std::size_t(s)] == 0)
                ++unanswered;
        }
        initsNs = clock.nsecsElapsed();

        // Made beforehand, so that the timed part sends only.
        const qint64 makingFrom = processCpuNs();
        const qint64 threadMakingFrom = threadCpuNs();
        std::vector<QByteArray> rest;
        rest.reserve(std::size_t(m_settings.sessions) * std::size_t(m_settings.reports + 1));
        for (int r = 1; r <= m_settings.reports; ++r) {
            for (int s = 0; s < m_settings.sessions; ++s) {
                TSMSessionUpdate update;
                update.QuestionNo = std::uint32_t(r);
                update.Points = r - (s % 3) * 0.25;
                update.MaxPoints = r;
                update.SchoolMark = QString::fromUtf8("хорошо");
                update.Details = details(r);
                reportChars = update.Details.size();
                rest.push_back(datagram(update, s, ids[std::size_t(s)]));
            }
        }
        for (int s = 0; s < m_settings.sessions; ++s) {
            TSMSessionDone done;
            done.State = 1;
            rest.push_back(datagram(done, s, ids[std::size_t(s)]));
        }
        makingCpuNs = processCpuNs() - makingFrom;
        const qint64 threadMakingNs = threadCpuNs() - threadMakingFrom;
        restStartNs = steadyNs();
        for (const QByteArray& d : rest) {
            if (!awaitRoom())
                break;
            send(d);
        }
        cpuNs = threadCpuNs() - threadFrom - threadMakingNs;
        finished.store(true);
    }

    static qint64 steadyNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::atomic<quint64> sent{0};
    std::atomic<bool> finished{false};
    qint64 initsNs = 0;
    qint64 restStartNs = 0;
    qint64 makingCpuNs = 0;
    // This thread's CPU time, the making of the datagrams left out.
    qint64 cpuNs = 0;
    quint64 unanswered = 0;
    qsizetype reportChars = 0;

private:
    static QString station(int s) { return QStringLiteral("ST%1").arg(s, 5, 10, QLatin1Char('0')); }

    QByteArray datagram(TStatMessage& message, int s, std::uint32_t sessionId)
    {
        message.SessionId = sessionId;
        message.Sender = QStringLiteral("\\\\%1\\mailslot\\kv2stat\\clnt").arg(station(s));
        return makeDatagram(message, ++m_lastId);
    }

    void send(const QByteArray& d)
    {
        if (sendto(m_socket, d.constData(), size_t(d.size()), 0,
                   reinterpret_cast<const sockaddr*>(&m_server), sizeof m_server) == d.size())
            ++sent;
    }

    // Waits until fewer than the window are sent and not yet executed;
    // false when the endpoint made no progress for StallMs.
    bool awaitRoom()
    {
        quint64 last = m_executed.load();
        auto since = std::chrono::steady_clock::now();
        while (sent.load() - m_executed.load() >= quint64(m_settings.window)) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            const quint64 now = m_executed.load();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >
                       std::chrono::milliseconds(StallMs)) {
                return false;
            }
        }
        return true;
    }

    // The session id of the init just sent; nullopt when none came in time.
    std::optional<std::uint32_t> awaitSessionId()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StallMs);
        QByteArray buffer(65536, '\0');
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            pollfd fd{m_socket, POLLIN, 0};
            if (left <= 0 || poll(&fd, 1, int(left)) <= 0)
                return std::nullopt;
            const ssize_t got = recv(m_socket, buffer.data(), size_t(buffer.size()), 0);
            if (got <= 0)
                continue;
            const QByteArray received = buffer.left(got);
            const auto record = Datagram::inflate(Datagram::body(received));
            if (!record)
                continue;
            try {
                Foundation::InStream stream(record.value());
                const auto message = readMessage(stream);
                if (const auto* set = dynamic_cast<const TSMSetSessionID*>(message.get()))
                    return set->NewId;
            } catch (const Foundation::Error&) {
            }
        }
    }

    const Settings& m_settings;
    std::atomic<quint64>& m_executed;
    sockaddr_in m_server;
    int m_socket = -1;
    // Stations draw their datagram ids at random from 31 bits, and the
    // endpoint drops an id it saw among its last 4,096 as a repeat: over a
    // lesson of 210,000 datagrams that happens about once in three runs.
    // The class here numbers its datagrams instead, so that a repeat or a
    // loss counted below is one the transport made.
    std::uint32_t m_lastId = 0;
};

struct Feed
{
    qint64 initsNs = 0;
    qint64 restNs = 0;
    quint64 sent = 0;
    quint64 unanswered = 0;
    TStatistics::Counters counters;
    std::size_t sessions = 0;
    qsizetype reports = 0;
    SessionBook::Refusals refusals;
    qsizetype reportChars = 0;
    // This process's CPU time over the feed, the making of the datagrams
    // left out: the endpoint, the sender and, when on, the journal's worker.
    qint64 cpuNs = 0;
    // Of that, the endpoint's thread and the sender's.
    qint64 endpointCpuNs = 0;
    qint64 senderCpuNs = 0;
    qint64 totalNs() const { return initsNs + restNs; }
};

// Feeds the lesson to ENDPOINT (with a journal when its keeper is made).
Feed feed(const Settings& settings, TScorehaller& endpoint)
{
    std::atomic<quint64> executed{0};
    std::atomic<qint64> lastNs{0};
    const QMetaObject::Connection counting =
        QObject::connect(&endpoint, &TStatistics::OnReceive, &endpoint, [&](TStatMessage&) {
            lastNs.store(Sender::steadyNs());
            ++executed;
        });
    Sender sender(settings, executed);
    const qint64 cpuBefore = processCpuNs();
    const qint64 endpointBefore = threadCpuNs();
    std::thread thread([&sender] { sender.run(); });

    // Done once the sender is through and everything sent is executed, or
    // nothing more came for StallMs.
    QElapsedTimer quiet;
    quiet.start();
    quint64 seen = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, &endpoint, [&] {
        if (executed.load() != seen) {
            seen = executed.load();
            quiet.restart();
        }
        if (sender.finished.load() &&
            (executed.load() >= sender.sent.load() || quiet.elapsed() > StallMs))
            QCoreApplication::quit();
    });
    watch.start();
    QCoreApplication::exec();
    thread.join();
    QObject::disconnect(counting);

    Feed out;
    out.cpuNs = processCpuNs() - cpuBefore - sender.makingCpuNs;
    out.endpointCpuNs = threadCpuNs() - endpointBefore;
    out.senderCpuNs = sender.cpuNs;
    out.initsNs = sender.initsNs;
    out.restNs = lastNs.load() - sender.restStartNs;
    out.sent = sender.sent.load();
    out.unanswered = sender.unanswered;
    out.counters = endpoint.counters();
    out.sessions = endpoint.Sessions().size();
    for (const auto& session : endpoint.Sessions())
        out.reports += session->Details.size();
    out.refusals = endpoint.book().refusals();
    out.reportChars = sender.reportChars;
    return out;
}

void printFeed(const char* name, const Feed& f, int sessions)
{
    std::printf("journal %s: %d inits answered in %.2f s, then %llu updates and dones in %.2f s "
                "(%.0f a second): %.2f s in all\n",
                name, sessions, seconds(f.initsNs),
                static_cast<unsigned long long>(f.sent - quint64(sessions)), seconds(f.restNs),
                double(f.sent - quint64(sessions)) / seconds(f.restNs), seconds(f.totalNs()));
    std::printf("  CPU time %.2f s: the endpoint's thread %.2f s, the sender's %.2f s, the rest "
                "(the journal's worker) %.2f s\n",
                seconds(f.cpuNs), seconds(f.endpointCpuNs), seconds(f.senderCpuNs),
                seconds(f.cpuNs - f.endpointCpuNs - f.senderCpuNs));
    std::printf("  sent %llu, executed %llu, lost %llu, rejected %llu, repeats %llu, inits "
                "unanswered %llu; the book holds %zu sessions, %lld reports; refused by its "
                "limits %llu sessions, %llu reports\n",
                static_cast<unsigned long long>(f.sent),
                static_cast<unsigned long long>(f.counters.executed),
                static_cast<unsigned long long>(f.sent - f.counters.executed),
                static_cast<unsigned long long>(f.counters.rejected),
                static_cast<unsigned long long>(f.counters.repeats),
                static_cast<unsigned long long>(f.unanswered), f.sessions,
                static_cast<long long>(f.reports),
                static_cast<unsigned long long>(f.refusals.sessions),
                static_cast<unsigned long long>(f.refusals.reports));
}

bool complete(const Feed& f, const Settings& settings)
{
    const quint64 expected = quint64(settings.sessions) * quint64(settings.reports + 2);
    return f.sent == expected && f.counters.executed == expected && f.counters.rejected == 0 &&
           f.counters.repeats == 0 && f.unanswered == 0 &&
           f.sessions == std::size_t(settings.sessions) &&
           f.reports == qsizetype(settings.sessions) * settings.reports;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Settings settings = parse(app.arguments());
    keepToLoopback(settings.portBase);
    qputenv("KVILANT_USER_NAME", "teacher");
    registerStatisticsClasses();
    QTemporaryDir temporary(settings.folder.isEmpty()
                                ? QDir::tempPath() + QStringLiteral("/journal-endpoint-XXXXXX")
                                : settings.folder + QStringLiteral("/journal-endpoint-XXXXXX"));
    std::printf("%d sessions x %d reports over loopback, at most %d datagrams waiting; journal "
                "in %s\n",
                settings.sessions, settings.reports, settings.window,
                qPrintable(QDir::toNativeSeparators(temporary.path())));

    try {
        std::optional<Feed> bestOff;
        std::optional<Feed> bestOn;
        bool nothingDropped = true;
        QString lastJournal;
        qint64 lesson = 0;
        const auto keepBest = [](std::optional<Feed>& best, const Feed& f) {
            if (!best || f.totalNs() < best->totalNs())
                best = f;
        };
        for (int round = 1; round <= settings.rounds; ++round) {
            {
                TScorehaller endpoint;
                if (!endpoint.canReceive()) {
                    std::fprintf(stderr, "bench: the server port is taken\n");
                    return 1;
                }
                const Feed off = feed(settings, endpoint);
                if (round == 1)
                    std::printf("reports of %lld characters\n",
                                static_cast<long long>(off.reportChars));
                printFeed("off", off, settings.sessions);
                nothingDropped = complete(off, settings) && nothingDropped;
                keepBest(bestOff, off);
            }
            // A fresh journal each round, as a server's first start makes.
            lastJournal = temporary.filePath(QStringLiteral("scorehall-%1.sqlite").arg(round));
            LessonJournal journal(lastJournal, 0);
            if (!journal.isOpen()) {
                std::fprintf(stderr, "bench: no journal: %s\n",
                             qPrintable(journal.opening().reason));
                return 1;
            }
            TScorehaller endpoint;
            const LessonKeeper keeper(endpoint, journal);
            lesson = journal.currentLesson();
            const Feed on = feed(settings, endpoint);
            QElapsedTimer flush;
            flush.start();
            journal.flush();
            const qint64 flushNs = flush.nsecsElapsed();
            printFeed("on", on, settings.sessions);
            const std::size_t kept = journal.events(lesson).size();
            std::printf("  everything committed %.2f s after the last datagram; the journal "
                        "keeps %zu events, dropped %llu\n",
                        seconds(flushNs), kept,
                        static_cast<unsigned long long>(journal.droppedEvents()));
            nothingDropped = complete(on, settings) && kept == on.counters.executed &&
                             journal.droppedEvents() == 0 && nothingDropped;
            keepBest(bestOn, on);
        }
        std::printf("best of %d: journal off %.2f s, on %.2f s; on / off: %.2f (aim: at most "
                    "1.3); the endpoint's thread's CPU time on / off: %.2f s / %.2f s = %.2f\n",
                    settings.rounds, seconds(bestOff->totalNs()), seconds(bestOn->totalNs()),
                    double(bestOn->totalNs()) / double(bestOff->totalNs()),
                    seconds(bestOn->endpointCpuNs), seconds(bestOff->endpointCpuNs),
                    double(bestOn->endpointCpuNs) / double(bestOff->endpointCpuNs));
        std::printf("dropped: %s\n", nothingDropped ? "nothing" : "SOME (see above)");

        // A restarted server: the journal opened again, its lesson read back.
        LessonJournal journal(lastJournal, 0);
        QElapsedTimer clock;
        clock.start();
        const std::size_t events = journal.events(lesson).size();
        const qint64 readNs = clock.nsecsElapsed();
        TScorehaller endpoint;
        clock.restart();
        const LessonKeeper keeper(endpoint, journal);
        const qint64 replayNs = clock.nsecsElapsed();
        qsizetype reports = 0;
        for (const auto& session : endpoint.Sessions())
            reports += session->Details.size();
        std::printf("replay at start: LessonKeeper over a fresh endpoint %.2f s (aim: under 2 s), "
                    "%lld events, %lld refused, %zu sessions, %lld reports; reading the %zu "
                    "events alone %.2f s; replay / read: %.2f\n",
                    seconds(replayNs), static_cast<long long>(keeper.resumed().events),
                    static_cast<long long>(keeper.resumed().refused), endpoint.Sessions().size(),
                    static_cast<long long>(reports), events, seconds(readNs),
                    double(replayNs) / double(readNs));
        return nothingDropped && keeper.resumed().refused == 0 ? 0 : 1;
    } catch (const Foundation::Error& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }
}
