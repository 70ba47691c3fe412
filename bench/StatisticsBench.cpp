// How many statistics datagrams one server endpoint accepts and executes from
// loopback senders, and how many it loses, with its mailslot polled every
// 100 ms. Simulated stations, each bound to an address of its own
// (127.1.x.y, a computer of its own), send an init, wait for the session id,
// then send their updates and their done as fast as they can. Loopback only.
//
//   bench_statistics [--stations N] [--updates U] [--threads T] [--port-base P]
#include "LoopbackOnly.h"

#include <foundation/Error.h>
#include <statistics/Datagram.h>
#include <statistics/Outbox.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>
#include <statistics/Transport.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Statistics;

namespace {

// Each of the two waits in runStations gets one 20 s deadline shared by all of a thread's
// stations, not one per station; main ends its event loop after four times this, 80 s.
constexpr int ReplyWaitMs = 20000;

struct Settings
{
    int stations = 2000;
    int updates = 20;
    // The stations are other computers in a classroom: by default they get
    // every core but one, which stays the server's.
    int threads = qMax(1, int(std::thread::hardware_concurrency()) - 1);
    int portBase = 29000;
};

// Each station has one UDP socket bound to an address of its own. Its sessionId stays 0 when no
// reply came, and its later messages then carry id 0.
struct Station
{
    int socket = -1;
    QString sender;
    std::uint32_t sessionId = 0;
};

// These are atomic because every sender thread updates them. sent counts only datagrams that
// sendto reported wholly written.
std::atomic<quint64> sent{0};
std::atomic<quint64> unanswered{0};

// Converts host-order address and port to network order; for example, INADDR_LOOPBACK gives
// 127.0.0.1.
sockaddr_in address(quint32 ip, quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

// The caller's message is changed in place, with session id and sender set, before serializing.
// Each send takes a new id from Datagram::NewDatagramId.
void send(const Station& station, TStatMessage& message, std::uint32_t sessionId,
          const sockaddr_in& server)
{
    message.SessionId = sessionId;
    message.Sender = station.sender;
    const QByteArray datagram = makeDatagram(message, Datagram::NewDatagramId());
    if (sendto(station.socket, datagram.constData(), size_t(datagram.size()), 0,
               reinterpret_cast<const sockaddr*>(&server), sizeof server) == datagram.size())
        ++sent;
}

// Waits for the station's TSMSetSessionID; nullopt when none came in time.
std::optional<std::uint32_t> awaitReply(const Station& station,
                                        std::chrono::steady_clock::time_point deadline)
{
    // Each pass recomputes the time left from the shared deadline, so a slow station shortens the
    // wait of those after it. A bad header, a failed inflate, an unreadable record or any other
    // message type is skipped, and the wait goes on.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd fd{station.socket, POLLIN, 0};
        if (left <= 0 || poll(&fd, 1, int(left)) <= 0)
            return std::nullopt;
        // 65536 bytes holds any UDP datagram; the buffer is then cut to the received length.
        QByteArray buffer(65536, '\0');
        const ssize_t got = recv(station.socket, buffer.data(), size_t(buffer.size()), 0);
        if (got <= 0)
            continue;
        buffer.resize(got);
        const auto header = Datagram::readHeader(buffer);
        if (!header)
            continue;
        const auto record = Datagram::inflate(Datagram::body(buffer));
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

// Works in three phases over one thread's stations. First it sends every init and collects the
// ids, then it sends all updates, then it sends every done and awaits a second reply.
void runStations(std::vector<Station>& stations, int updates, const sockaddr_in& server)
{
    const QString details =
        QString::fromUtf8("Вопрос 12. Какой газ преобладает в атмосфере Земли?\r\n"
                          "  [+] Азот  [-] Кислород  [-] Углекислый газ  [-] Аргон\r\n"
                          "Ответ: Азот. Баллы: 1 из 1\r\n");
    // All inits go out before any reply is read, so replies queue in each station's socket
    // meanwhile.
    for (Station& s : stations) {
        TSMSessionInit init;
        init.PupilName = QString::fromUtf8("Иванов Пётр");
        init.Mode = QStringLiteral("K");
        // Splitting "\\ST00042\mailslot\kv2stat\clnt" at backslashes gives "", "", "ST00042", …;
        // field 2 is the computer name.
        init.ComputerName = s.sender.section(u'\\', 2, 2);
        init.Topics = QString::fromUtf8("Физика, Химия");
        send(s, init, 0, server);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReplyWaitMs);
    for (Station& s : stations) {
        const auto id = awaitReply(s, deadline);
        s.sessionId = id.value_or(0);
        if (!id)
            ++unanswered;
    }
    // Update u goes to every station before u+1, so each session sees its question numbers in
    // order. Points are u*0.75 of u; for example, u=4 gives 3 of 4.
    for (int u = 1; u <= updates; ++u) {
        for (Station& s : stations) {
            TSMSessionUpdate update;
            update.QuestionNo = std::uint32_t(u);
            update.Points = u * 0.75;
            update.MaxPoints = u;
            update.SchoolMark = QString::fromUtf8("хорошо");
            update.Details = details;
            send(s, update, s.sessionId, server);
        }
    }
    for (Station& s : stations) {
        TSMSessionDone done;
        done.State = 1;
        send(s, done, s.sessionId, server);
    }
    // awaitReply again accepts only a TSMSetSessionID, so a station counts as unanswered unless
    // one arrives after its done.
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReplyWaitMs);
    for (Station& s : stations) {
        if (!awaitReply(s, deadline))
            ++unanswered;
    }
}

// Arguments are read as flag-value pairs; an unknown flag skips its value, and a trailing lone
// argument is ignored. A non-number reads as 0 and is clamped, so "--stations x" gives 1.
Settings parse(const QStringList& args)
{
    Settings out;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const int value = args[i + 1].toInt();
        if (args[i] == QLatin1String("--stations"))
            out.stations = qBound(1, value, 30000);
        else if (args[i] == QLatin1String("--updates"))
            out.updates = qBound(0, value, 1000);
        else if (args[i] == QLatin1String("--threads"))
            out.threads = qBound(1, value, 16);
        else if (args[i] == QLatin1String("--port-base"))
            out.portBase = qBound(1024, value, 60000);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Settings settings = parse(app.arguments());
    keepToLoopback(settings.portBase);
    registerStatisticsClasses();

    // Each station holds a socket, so the soft open-file limit is raised to 40000, capped at the
    // hard limit. It is never lowered.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 40000));
    setrlimit(RLIMIT_NOFILE, &files);

    TScorehaller server;
    if (!server.canReceive()) {
        std::fprintf(stderr, "bench: the server port is taken\n");
        return 1;
    }
    QElapsedTimer clock;
    qint64 lastExecuted = 0;
    // The longest time the server executed nothing once the updates flowed:
    // a pause longer than the socket's buffer holds loses datagrams.
    qint64 longestPause = 0;
    qint64 initsDone = 0;
    // initsDone is set at the first execution where the session count reaches the station count.
    // Only after that does each gap since the previous execution count toward longestPause. If an
    // init never executes, pauses go unmeasured.
    QObject::connect(&server, &TStatistics::OnReceive, &server, [&](TStatMessage&) {
        const qint64 now = clock.nsecsElapsed();
        if (initsDone > 0)
            longestPause = std::max(longestPause, now - lastExecuted);
        lastExecuted = now;
        if (initsDone == 0 && server.Sessions().size() == std::size_t(settings.stations))
            initsDone = lastExecuted;
    });

    // All stations bind the same client port, which works only because each binds a different
    // address.
    const quint16 stationPort = Transport::portFor(QStringLiteral("kv2stat\\clnt"));
    const sockaddr_in serverAddress =
        address(INADDR_LOOPBACK, Transport::portFor(QStringLiteral("kv2stat\\srvr")));
    std::vector<std::vector<Station>> groups(std::size_t(settings.threads));
    for (int i = 0; i < settings.stations; ++i) {
        Station s;
        s.socket = socket(AF_INET, SOCK_DGRAM, 0);
        // 127.1.x.y, y from 1 to 250: one simulated computer each.
        const quint32 ip = (127u << 24) | (1u << 16) | quint32(i / 250) << 8 | quint32(i % 250 + 1);
        const sockaddr_in own = address(ip, stationPort);
        if (s.socket < 0 ||
            bind(s.socket, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0) {
            std::fprintf(stderr, "bench: cannot bind station %d (open files limit?)\n", i);
            return 1;
        }
        // The index is zero-padded to five digits; i=42 gives ST00042.
        s.sender =
            QStringLiteral("\\\\ST%1\\mailslot\\kv2stat\\clnt").arg(i, 5, 10, QLatin1Char('0'));
        // Stations are dealt round-robin: with 2 threads, stations 0, 2, 4 go to one thread and 1,
        // 3 to the other.
        groups[std::size_t(i % settings.threads)].push_back(std::move(s));
    }

    std::atomic<int> running{settings.threads};
    std::vector<std::thread> threads;
    // All times, including lastExecuted, count from just before the first thread starts sending.
    clock.start();
    for (auto& group : groups) {
        threads.emplace_back([&group, &settings, &serverAddress, &running] {
            runStations(group, settings.updates, serverAddress);
            --running;
        });
    }
    // The event loop must run while the stations send so the server's polls can run. This timer
    // ends it once every thread has finished or 80 s have passed.
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (running == 0 || clock.elapsed() > 4 * ReplyWaitMs)
            QCoreApplication::quit();
    });
    watch.start();
    QCoreApplication::exec();
    // Joining after exec still waits for late threads, which end within their own reply deadlines.
    for (auto& t : threads)
        t.join();
    // Further polls take whatever arrived after the last one, a batch each.
    for (quint64 before = ~0ull; before != server.counters().executed;) {
        before = server.counters().executed;
        server.Poll();
    }

    // Each station sends one init, U updates and one done; 2000 stations with 20 updates gives
    // 44000.
    const quint64 expected = quint64(settings.stations) * quint64(settings.updates + 2);
    const auto& c = server.counters();
    const double seconds = double(lastExecuted) / 1e9;
    std::printf("stations %d, updates each %d, sender threads %d, poll interval %d ms\n",
                settings.stations, settings.updates, settings.threads, TStatistics::PollInterval);
    std::printf("datagrams sent %llu of %llu\n", (unsigned long long)sent.load(),
                (unsigned long long)expected);
    // Dividing by at least 1 keeps the percentage finite when nothing was sent.
    std::printf("executed %llu, rejected %llu, repeats %llu, lost %llu (%.2f%%)\n",
                (unsigned long long)c.executed, (unsigned long long)c.rejected,
                (unsigned long long)c.repeats, (unsigned long long)(sent - c.executed),
                100.0 * double(sent - c.executed) / double(std::max<quint64>(sent, 1)));
    std::printf("replies not received by stations %llu\n", (unsigned long long)unanswered.load());
    std::printf("sessions %zu; first send to last execution %.3f s: %.0f datagrams/s\n",
                server.Sessions().size(), seconds,
                seconds > 0 ? double(c.executed) / seconds : 0.0);
    // Opening a session takes a millisecond tick of its own (ids come from the
    // tick count), so the updates and dones are timed apart.
    const double restSeconds = double(lastExecuted - initsDone) / 1e9;
    // The updates-and-dones rate leaves out one init per station and is printed only if the inits
    // all executed.
    if (initsDone > 0 && restSeconds > 0)
        std::printf("inits executed by %.3f s; then updates and dones at %.0f datagrams/s\n",
                    double(initsDone) / 1e9,
                    double(c.executed - quint64(settings.stations)) / restSeconds);
    std::printf("longest pause between two executions after the inits: %.1f ms\n",
                double(longestPause) / 1e6);
    for (auto& group : groups) {
        for (const Station& s : group)
            close(s.socket);
    }
    return 0;
}
