// The user-interface thread that runs an endpoint keeps running: a burst of
// datagrams is taken in bounded polls, a computer name is looked up off the
// thread, and a box opened by a message may destroy the endpoint.
#include "Loopback.h"
#include "TestUtil.h"

#include <statistics/Datagram.h>
#include <statistics/Outbox.h>
#include <statistics/Scorehaller.h>
#include <statistics/SlotPath.h>
#include <statistics/StatClient.h>
#include <statistics/StatMessages.h>
#include <statistics/Transport.h>

#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QUdpSocket>

#include <atomic>

#include <gtest/gtest.h>

using namespace Statistics;
using Loopback::waitUntil;

namespace {

std::unique_ptr<TSMSessionInit> init(const QString& pupil)
{
    auto m = std::make_unique<TSMSessionInit>();
    m->PupilName = pupil;
    m->Mode = QStringLiteral("T");
    return m;
}

TEST(Polling, ABurstIsTakenInBatchesWithoutWaitingForTheTimer)
{
    Loopback::useOwnPorts();
    registerStatisticsClasses();
    TScorehaller server;
    ASSERT_TRUE(server.canReceive());
    int executed = 0;
    QObject::connect(&server, &TStatistics::OnReceive, &server, [&](TStatMessage&) { ++executed; });

    const int burst = TStatistics::PollBatch + TStatistics::PollBatch / 2;
    QUdpSocket socket;
    TSMIdentify hello;
    hello.Sender = QStringLiteral("\\\\TESTPC\\mailslot\\nobody");
    for (int i = 1; i <= burst; ++i)
        socket.writeDatagram(makeDatagram(hello, std::uint32_t(i)), QHostAddress::LocalHost,
                             Transport::portFor(QStringLiteral("kv2stat\\srvr")));
    ASSERT_TRUE(waitUntil([&] { return socket.bytesToWrite() == 0; }, 1000));

    server.Poll();
    EXPECT_GT(executed, 0);
    EXPECT_LE(executed, TStatistics::PollBatch);
    // The rest is queued behind the waiting events, well before the next tick.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitUntil([&] { return executed == burst; }));
    EXPECT_LT(clock.elapsed(), TStatistics::PollInterval);
}

// A name service that takes its time, as one that cannot be reached does.
class SlowNameService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Loopback::useOwnPorts();
        qunsetenv("KVILANT_HOSTS");
        registerStatisticsClasses();
        Outbox::setResolver([this](const QString& name) {
            ++lookups;
            QThread::msleep(1500);
            return name.compare(QLatin1String("FARPC"), Qt::CaseInsensitive) == 0
                       ? QList{QHostAddress(QHostAddress::LocalHost)}
                       : QList<QHostAddress>{};
        });
    }
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone();
        Outbox::setResolver({});
    }

    std::atomic<int> lookups{0};
};

TEST_F(SlowNameService, SendingToAnUnknownNameKeepsTheEventLoopRunning)
{
    TScorehaller server;
    TStatClient station;
    // The longest gap between ticks of a 10 ms timer while the station sends.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    ticker.start();

    const QString far = MakeSlotPath(QStringLiteral("farpc"), ServerSubName);
    station.Send(far, init(QStringLiteral("first")));
    station.Send(far, init(QStringLiteral("second")));
    station.Send(MakeSlotPath(QStringLiteral("NOWHERE"), ServerSubName),
                 init(QStringLiteral("lost")));
    // Each send also goes to this computer: those arrive at once, the ones to
    // FARPC (this computer too) once the name is known.
    ASSERT_TRUE(waitUntil([&] { return server.counters().executed == 3; }));
    EXPECT_EQ(server.counters().repeats, 0u);
    ASSERT_TRUE(waitUntil([&] { return server.counters().repeats == 2; }, 5000));
    EXPECT_LT(longestGap, 500);
    EXPECT_EQ(lookups, 2);

    // Answers and failures are kept: no new lookup, and the known name is
    // sent to at once.
    station.Send(far, init(QStringLiteral("third")));
    station.Send(MakeSlotPath(QStringLiteral("nowhere"), ServerSubName),
                 init(QStringLiteral("lost again")));
    ASSERT_TRUE(waitUntil([&] { return server.counters().repeats == 3; }, 1000));
    EXPECT_EQ(lookups, 2);
}

TEST_F(SlowNameService, AnEndpointGoneBeforeTheAnswerIsNotTouched)
{
    auto station = std::make_unique<TStatClient>();
    station->Send(MakeSlotPath(QStringLiteral("FARPC"), ServerSubName), init(QStringLiteral("x")));
    station.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(lookups, 1);
}

TEST(OpenNotice, TheEndpointMayBeDestroyedWhileItsNoticeIsOpen)
{
    Loopback::useOwnPorts();
    registerStatisticsClasses();
    TScorehaller server;
    auto station = std::make_unique<TStatClient>();
    Loopback::RecordingDisplay display;
    station->setDisplay(&display);
    // The window closes while the notice is open, and with it the endpoint;
    // a second message already waits behind the first.
    display.whileOpen = [&] { station.reset(); };
    for (const char* text : {"first", "second"}) {
        auto message = std::make_unique<TSMTextMessage>();
        message->MessageText = QString::fromUtf8(text);
        server.Send(MakeSlotPath(QStringLiteral("."), ClientSubName), std::move(message));
    }
    ASSERT_TRUE(waitUntil([&] { return !station; }));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(display.shown.size(), 1);
}

} // namespace
