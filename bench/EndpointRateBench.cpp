// How fast the server endpoint executes statistics datagrams against the
// floor of receiving them at all, and whether it loses any at an offered
// rate. Loopback only.
//
// Rate: batches of B answer reports (2,000, well within the socket's
// buffer) from stations whose sessions are open are queued on loopback
// first; then the time to take them is measured, once by a bare loop that
// only receives, checks and inflates each (recv, header, checksum, zlib into
// a fixed buffer), once by a TScorehaller run from the event loop, as in the
// server, with a receiver of OnReceive as the server window has. Both take
// the very same datagrams on the main thread while the senders are idle,
// batch by batch by turns, until N (100,000) went through each.
//
// Load: then senders on every core offer R datagrams a second (20,000) for
// S seconds (3) to the endpoint running in its event loop, and what it did
// not execute is lost. When some is lost, the run is repeated with larger
// socket receive buffers until none is.
//
//   bench_endpoint_rate [--datagrams N] [--batch B] [--rate R] [--seconds S]
//                       [--port-base P]
#include "LoopbackOnly.h"

#include <statistics/Crc.h>
#include <statistics/Datagram.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>
#include <statistics/Transport.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace Statistics;

namespace {

constexpr int Stations = 250;
// Distinct reports per station; the datagrams reuse their bodies with
// fresh ids, so that building them costs no compression in the run.
constexpr int ReportsPerStation = 8;

struct Settings
{
    int datagrams = 100000;
    int batch = 2000;
    int rate = 20000;
    int seconds = 3;
    int portBase = 29400;
};

Settings parse(const QStringList& args)
{
    Settings out;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const int value = args[i + 1].toInt();
        if (args[i] == QLatin1String("--datagrams"))
            out.datagrams = qBound(1000, value, 10000000);
        else if (args[i] == QLatin1String("--batch"))
            out.batch = qBound(10, value, 4000);
        else if (args[i] == QLatin1String("--rate"))
            out.rate = qBound(100, value, 1000000);
        else if (args[i] == QLatin1String("--seconds"))
            out.seconds = qBound(1, value, 60);
        else if (args[i] == QLatin1String("--port-base"))
            out.portBase = qBound(1024, value, 60000);
    }
    return out;
}

sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

int loopbackSocket()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in own = loopback(0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0)
        return -1;
    return fd;
}

// The receive buffer as the kernel reports it (twice what was asked).
int receiveBuffer(int fd)
{
    int size = 0;
    socklen_t length = sizeof size;
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, &length);
    return size;
}

// The endpoint's own socket: the UDP socket of this process bound to PORT.
int socketBoundTo(quint16 port)
{
    for (int fd = 3; fd < 1024; ++fd) {
        sockaddr_in a{};
        socklen_t length = sizeof a;
        int type = 0;
        socklen_t typeLength = sizeof type;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0 &&
            a.sin_family == AF_INET && ntohs(a.sin_port) == port &&
            getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_DGRAM)
            return fd;
    }
    return -1;
}

QString stationAddress(int station)
{
    return QStringLiteral("\\\\ST%1\\mailslot\\kv2stat\\clnt")
        .arg(station, 5, 10, QLatin1Char('0'));
}

// The compressed bodies of every station's reports; a datagram is one of
// them framed with a fresh id.
class Reports
{
public:
    Reports(const std::vector<std::uint32_t>& sessionIds)
    {
        const QString details =
            QString::fromUtf8("Вопрос 12. Какой газ преобладает в атмосфере Земли?\r\n"
                              "  [+] Азот  [-] Кислород  [-] Углекислый газ  [-] Аргон\r\n"
                              "Ответ: Азот. Баллы: 1 из 1\r\n");
        for (int s = 0; s < Stations; ++s) {
            for (int u = 1; u <= ReportsPerStation; ++u) {
                TSMSessionUpdate update;
                update.SessionId = sessionIds[std::size_t(s)];
                update.Sender = stationAddress(s);
                update.QuestionNo = std::uint32_t(u);
                update.Points = u * 0.75;
                update.MaxPoints = u;
                update.SchoolMark = QString::fromUtf8("хорошо");
                update.Details = details;
                Foundation::OutStream record;
                update.SaveToStream(record);
                m_bodies.push_back(Datagram::compress(record.data()));
            }
        }
    }

    // The Nth datagram of a run: stations take turns, each with its reports
    // in order, and every id differs from those of the last 4,096.
    QByteArray datagram(quint64 n) const
    {
        const std::size_t station = std::size_t(n % Stations);
        const std::size_t report = std::size_t(n / Stations % ReportsPerStation);
        return Datagram::build(std::uint32_t(0x10000000u + n),
                               m_bodies[station * ReportsPerStation + report]);
    }

private:
    std::vector<QByteArray> m_bodies;
};

// The floor: the least any receiver does with a datagram.
class BareReceiver
{
public:
    BareReceiver()
    {
        inflateInit(&m_zlib);
        m_socket = loopbackSocket();
        const int buffer = TScorehaller::ReceiveBuffer;
        setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        sockaddr_in own{};
        socklen_t length = sizeof own;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&own), &length);
        m_address = own;
    }
    ~BareReceiver()
    {
        inflateEnd(&m_zlib);
        close(m_socket);
    }

    const sockaddr_in& address() const { return m_address; }

    // Takes what waits; returns the datagrams that passed every check.
    int drain()
    {
        int passed = 0;
        for (;;) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t got = recvfrom(m_socket, m_in, sizeof m_in, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 0)
                return passed;
            std::uint32_t header[3];
            if (got < qsizetype(sizeof header))
                continue;
            std::memcpy(header, m_in, sizeof header);
            const std::size_t bodySize = std::size_t(got) - sizeof header;
            if (header[0] != bodySize ||
                CrcUpdate(Datagram::Seed, m_in + sizeof header, bodySize) != header[2])
                continue;
            inflateReset(&m_zlib);
            m_zlib.next_in = m_in + sizeof header;
            m_zlib.avail_in = uInt(bodySize);
            m_zlib.next_out = m_out;
            m_zlib.avail_out = sizeof m_out;
            if (inflate(&m_zlib, Z_FINISH) == Z_STREAM_END)
                ++passed;
        }
    }

private:
    int m_socket = -1;
    sockaddr_in m_address{};
    z_stream m_zlib{};
    Bytef m_in[65536];
    Bytef m_out[1 << 16];
};

void sendAll(int fd, const sockaddr_in& to, const Reports& reports, quint64 first, int count)
{
    for (int i = 0; i < count; ++i) {
        const QByteArray d = reports.datagram(first + quint64(i));
        sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
    }
    // Loopback delivers within the send; a moment more lets the last ones
    // settle into the receiver's queue before the clock starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Runs the event loop until the endpoint executed TARGET in all, or nothing
// more came for IDLE_MS.
void runUntil(TScorehaller& server, quint64 target, int idleMs)
{
    QEventLoop loop;
    const auto done = QObject::connect(&server, &TStatistics::OnReceive, &loop, [&] {
        if (server.counters().executed >= target)
            loop.quit();
    });
    quint64 seen = server.counters().executed;
    QTimer idle;
    idle.setInterval(idleMs);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        if (server.counters().executed == seen)
            loop.quit();
        seen = server.counters().executed;
    });
    idle.start();
    if (server.counters().executed < target)
        loop.exec();
    QObject::disconnect(done);
}

struct LoadRun
{
    quint64 sent = 0;
    quint64 executed = 0;
    int buffer = 0;
};

// Senders on every core offer RATE datagrams a second in all for SECONDS.
LoadRun offer(TScorehaller& server, const sockaddr_in& to, const Reports& reports, quint64& next,
              const Settings& settings)
{
    const int threads = qMax(1, int(std::thread::hardware_concurrency()));
    const quint64 total = quint64(settings.rate) * quint64(settings.seconds);
    const quint64 first = next;
    next += total;
    const quint64 before = server.counters().executed;
    std::atomic<quint64> sent{0};
    std::atomic<int> running{threads};
    std::vector<std::thread> senders;
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < threads; ++t) {
        senders.emplace_back([&, t] {
            const int fd = loopbackSocket();
            // Each thread sends every THREADS-th datagram on its schedule.
            for (quint64 n = quint64(t); n < total; n += quint64(threads)) {
                const auto due = start + std::chrono::nanoseconds(
                                             qint64(n * 1000000000ull / quint64(settings.rate)));
                std::this_thread::sleep_until(due);
                const QByteArray d = reports.datagram(first + n);
                if (sendto(fd, d.constData(), size_t(d.size()), 0,
                           reinterpret_cast<const sockaddr*>(&to), sizeof to) == d.size())
                    ++sent;
            }
            close(fd);
            --running;
        });
    }
    QTimer watch;
    QEventLoop loop;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (running == 0)
            loop.quit();
    });
    watch.start();
    loop.exec();
    for (auto& s : senders)
        s.join();
    runUntil(server, before + sent, 300);
    return {sent, server.counters().executed - before, 0};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Settings settings = parse(app.arguments());
    keepToLoopback(settings.portBase);
    registerStatisticsClasses();

    TScorehaller server;
    if (!server.canReceive()) {
        std::fprintf(stderr, "bench: the server port is taken\n");
        return 1;
    }
    // As the server window does: something receives every executed message.
    quint64 shown = 0;
    QObject::connect(&server, &TStatistics::OnReceive, &server, [&](TStatMessage&) { ++shown; });
    const quint16 serverPort = Transport::portFor(QStringLiteral("kv2stat\\srvr"));
    const sockaddr_in serverAddress = loopback(serverPort);
    const int sender = loopbackSocket();
    if (sender < 0)
        return 1;

    // The class opens its sessions.
    for (int s = 0; s < Stations; ++s) {
        TSMSessionInit init;
        init.PupilName = QString::fromUtf8("Иванов Пётр");
        init.Mode = QStringLiteral("K");
        init.ComputerName = QStringLiteral("ST%1").arg(s, 5, 10, QLatin1Char('0'));
        init.Topics = QString::fromUtf8("Физика, Химия");
        init.Sender = stationAddress(s);
        const QByteArray d = makeDatagram(init, Datagram::NewDatagramId());
        sendto(sender, d.constData(), size_t(d.size()), 0,
               reinterpret_cast<const sockaddr*>(&serverAddress), sizeof serverAddress);
    }
    runUntil(server, Stations, 2000);
    if (server.Sessions().size() != std::size_t(Stations)) {
        std::fprintf(stderr, "bench: %zu of %d sessions opened\n", server.Sessions().size(),
                     Stations);
        return 1;
    }
    QHash<QString, std::uint32_t> idOf;
    for (const auto& session : server.Sessions())
        idOf.insert(session->Address, session->Id);
    std::vector<std::uint32_t> sessionIds;
    for (int s = 0; s < Stations; ++s)
        sessionIds.push_back(idOf.value(stationAddress(s)));
    const Reports reports(sessionIds);

    BareReceiver bare;
    quint64 next = 0;
    qint64 bareNs = 0;
    qint64 endpointNs = 0;
    quint64 bareTaken = 0;
    quint64 endpointTaken = 0;
    const quint64 executedBefore = server.counters().executed;
    while (bareTaken < quint64(settings.datagrams) || endpointTaken < quint64(settings.datagrams)) {
        sendAll(sender, bare.address(), reports, next, settings.batch);
        QElapsedTimer clock;
        clock.start();
        bareTaken += quint64(bare.drain());
        bareNs += clock.nsecsElapsed();

        const quint64 target = server.counters().executed + quint64(settings.batch);
        sendAll(sender, serverAddress, reports, next, settings.batch);
        next += quint64(settings.batch);
        clock.restart();
        runUntil(server, target, 1000);
        endpointNs += clock.nsecsElapsed();
        endpointTaken = server.counters().executed - executedBefore;
    }
    const quint64 offered = next;
    const double bareRate = double(bareTaken) / (double(bareNs) / 1e9);
    const double endpointRate = double(endpointTaken) / (double(endpointNs) / 1e9);

    std::printf("stations %d, batches of %d, %llu datagrams of about %lld bytes each\n", Stations,
                settings.batch, (unsigned long long)offered, (long long)reports.datagram(0).size());
    std::printf(
        "bare loop (recv, check, inflate): %llu of %llu taken, %.0f datagrams/s, %.2f µs each\n",
        (unsigned long long)bareTaken, (unsigned long long)offered, bareRate, 1e6 / bareRate);
    std::printf("endpoint (executed):              %llu of %llu, %.0f datagrams/s, %.2f µs each\n",
                (unsigned long long)endpointTaken, (unsigned long long)offered, endpointRate,
                1e6 / endpointRate);
    std::printf("endpoint rate / floor rate:       %.2f (aim: 0.5 or more)\n",
                endpointRate / bareRate);
    std::printf("rejected %llu, repeats %llu\n", (unsigned long long)server.counters().rejected,
                (unsigned long long)server.counters().repeats);

    // The load: the server's own buffer first, then larger ones until
    // nothing is lost.
    const int endpointSocket = socketBoundTo(serverPort);
    LoadRun run;
    for (const int asked : {0, 16 << 20, 64 << 20}) {
        if (asked > 0 && endpointSocket >= 0)
            setsockopt(endpointSocket, SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked);
        run = offer(server, serverAddress, reports, next, settings);
        run.buffer = endpointSocket >= 0 ? receiveBuffer(endpointSocket) : 0;
        const quint64 lost = run.sent - qMin(run.sent, run.executed);
        std::printf("offered %d datagrams/s for %d s from %u sender threads, receive buffer %d "
                    "KiB: sent %llu, executed %llu, lost %llu (%.3f%%)\n",
                    settings.rate, settings.seconds, std::thread::hardware_concurrency(),
                    run.buffer / 1024, (unsigned long long)run.sent,
                    (unsigned long long)run.executed, (unsigned long long)lost,
                    100.0 * double(lost) / double(qMax<quint64>(run.sent, 1)));
        if (lost == 0)
            break;
    }
    close(sender);

    std::printf("RESULT\tendpoint, µs per datagram (%.0f/s)\t%.2f µs\t%.2f µs (bare loop, %.0f/s)"
                "\t%.2f\t<= 2.0\n",
                endpointRate, 1e6 / endpointRate, 1e6 / bareRate, bareRate,
                bareRate / endpointRate);
    const quint64 lost = run.sent - qMin(run.sent, run.executed);
    std::printf("RESULT\tendpoint at %d datagrams/s offered, lost\t%llu of %llu\t0\t-\t0 lost "
                "(receive buffer %d KiB)\n",
                settings.rate, (unsigned long long)lost, (unsigned long long)run.sent,
                run.buffer / 1024);
    return 0;
}
