/*
 * Runs a statistics server (TScorehaller) and a station endpoint (TStatClient) in one process over
 * loopback UDP and checks their exchange end to end. Covered are: a work reported from init
 * through updates to done, the checksum and repeated-id guards, the ring of recent ids, server
 * discovery, replies routed to the requester's address, notices on the station and the datagram
 * size limit. The Endpoints fixture creates both ends and attaches a recording display. Other
 * tests write raw datagrams with makeDatagram to the port Transport::portFor derives from a slot
 * name. Results are awaited with waitUntil and read mostly from each endpoint's executed, rejected
 * and repeats counters.
 */
#include "Loopback.h"
#include "TestUtil.h"

#include <foundation/Identity.h>
#include <statistics/Crc.h>
#include <statistics/Datagram.h>
#include <statistics/Outbox.h>
#include <statistics/Scorehaller.h>
#include <statistics/SlotPath.h>
#include <statistics/StatClient.h>
#include <statistics/StatMessages.h>
#include <statistics/Transport.h>

#include <QUdpSocket>

#include <random>
#include <set>

#include <gtest/gtest.h>

using namespace Statistics;
using Loopback::waitUntil;
using TestUtil::u8;

namespace {

// These are the Sender paths the endpoints fill in here, where the computer name is TESTPC.
const QString ServerReply = QStringLiteral("\\\\TESTPC\\mailslot\\kv2stat\\srvr");
const QString StationReply = QStringLiteral("\\\\TESTPC\\mailslot\\kv2stat\\clnt");

QString serverPath()
{
    // A datagram sent to the "." path reaches the local endpoint twice, as the repeat counts below
    // show.
    return MakeSlotPath(QStringLiteral("."), ServerSubName);
}
QString stationPath()
{
    return MakeSlotPath(QStringLiteral("."), ClientSubName);
}

std::unique_ptr<TSMSessionInit> init(const QString& pupil)
{
    auto m = std::make_unique<TSMSessionInit>();
    m->PupilName = pupil;
    m->Mode = QStringLiteral("K");
    m->Topics = u8("Физика");
    return m;
}

std::unique_ptr<TSMSessionUpdate> update(std::uint32_t no, double points, const QString& details)
{
    auto m = std::make_unique<TSMSessionUpdate>();
    m->QuestionNo = no;
    m->Points = points;
    // MaxPoints is set to the question number, so after the second update it is checked as 2.
    m->MaxPoints = no;
    m->SchoolMark = QStringLiteral("5");
    m->Details = details;
    return m;
}

std::unique_ptr<TSMSessionDone> done(std::uint8_t state)
{
    auto m = std::make_unique<TSMSessionDone>();
    m->State = state;
    return m;
}

// A server and a station endpoint of one process, both bound to 0.0.0.0 on
// this test's ports.
class Endpoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Loopback::useOwnPorts();
        registerStatisticsClasses();
        server = std::make_unique<TScorehaller>();
        station = std::make_unique<TStatClient>();
        ASSERT_TRUE(server->canReceive());
        ASSERT_TRUE(station->canReceive());
        // Notices the station shows go to this display, which records them.
        station->setDisplay(&display);
    }

    // Writes raw bytes to the server's port, as a foreign sender would.
    void sendRaw(const QByteArray& datagram)
    {
        raw.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost),
                          Transport::portFor(QStringLiteral("kv2stat\\srvr")));
    }

    static QByteArray datagramOf(const TStatMessage& m, std::uint32_t id)
    {
        return makeDatagram(m, id);
    }

    std::unique_ptr<TScorehaller> server;
    std::unique_ptr<TStatClient> station;
    Loopback::RecordingDisplay display;
    QUdpSocket raw;
};

TEST_F(Endpoints, WorkIsReportedFromInitToDone)
{
    station->Send(serverPath(), init(u8("Иванов Пётр")));
    // The station learns its id from the server's answer, so a nonzero id means the init was
    // executed and answered.
    ASSERT_TRUE(waitUntil([&] { return station->SessionId() != 0; }));
    ASSERT_EQ(server->Sessions().size(), 1u);
    const TSession& s = *server->Sessions().front();
    EXPECT_EQ(s.Id, station->SessionId());
    EXPECT_EQ(s.PupilName, u8("Иванов Пётр"));
    EXPECT_EQ(s.ComputerName, QStringLiteral("TESTPC"));
    EXPECT_EQ(s.UserName, QStringLiteral("teacher"));
    // The session's Address is the Sender path the station wrote into its message.
    EXPECT_EQ(s.Address, StationReply);
    EXPECT_EQ(s.State, 0);
    // Sent to "." and copied to "." again: it arrives twice, runs once.
    ASSERT_TRUE(waitUntil([&] { return server->counters().repeats == 1; }));
    EXPECT_EQ(server->counters().executed, 1u);

    station->Send(serverPath(), update(1, 0.5, QStringLiteral("first")));
    station->Send(serverPath(), update(2, 1.5, QStringLiteral("second")));
    // Each update appends its Details and replaces the question number and points.
    ASSERT_TRUE(waitUntil([&] { return s.Details.size() == 2; }));
    EXPECT_EQ(s.Details, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(s.QuestionNo, 2u);
    EXPECT_EQ(s.Points, 1.5);
    EXPECT_EQ(s.MaxPoints, 2.0);

    TSession* seen = nullptr;
    // Captures the session the done message was matched to.
    QObject::connect(server.get(), &TStatistics::OnReceive, server.get(),
                     [&](TStatMessage& m) { seen = m.Session; });
    station->Send(serverPath(), done(1));
    // The server's answer to done sets the station's id back to zero.
    ASSERT_TRUE(waitUntil([&] { return station->SessionId() == 0; }));
    EXPECT_EQ(seen, &s);
    EXPECT_EQ(s.State, 1);
    // Closing keeps the row but zeroes its Id, and FindSession(0) must not return such a closed
    // row.
    EXPECT_EQ(s.Id, 0u);
    EXPECT_GE(s.LastTime, s.StartTime);
    EXPECT_EQ(server->FindSession(s.Id), nullptr);
}

TEST_F(Endpoints, MessagesWithoutAnOpenSessionChangeNothing)
{
    // A finished session (Id 0) is in the table; a message with SessionId 0
    // must not reach it.
    station->Send(serverPath(), init(QStringLiteral("A")));
    ASSERT_TRUE(waitUntil([&] { return station->SessionId() != 0; }));
    station->Send(serverPath(), done(2));
    ASSERT_TRUE(waitUntil([&] { return station->SessionId() == 0; }));
    station->Send(serverPath(), update(5, 5, QStringLiteral("late")));
    // Three executions: the init, the done and the late update, which changes nothing.
    ASSERT_TRUE(waitUntil([&] { return server->counters().executed == 3; }));
    const TSession& s = *server->Sessions().front();
    EXPECT_TRUE(s.Details.isEmpty());
    EXPECT_EQ(s.QuestionNo, 0u);
    EXPECT_EQ(s.State, 2);

    // A done for a session nobody opened still answers with NewId 0.
    station->setSessionId(0x5EED);
    station->Send(serverPath(), done(1));
    ASSERT_TRUE(waitUntil([&] { return station->SessionId() == 0; }));
    EXPECT_EQ(server->Sessions().size(), 1u);
}

TEST_F(Endpoints, SessionMessagesDoNothingOnAStation)
{
    auto second = init(QStringLiteral("B"));
    server->Send(stationPath(), std::move(second));
    server->Send(stationPath(), done(1));
    ASSERT_TRUE(waitUntil([&] { return station->counters().executed == 2; }));
    // Neither answered: the server got nothing.
    server->Send(stationPath(), std::make_unique<TSMAddServerName>());
    // Datagrams from one sender arrive in order, so the third execution means the two before it
    // were fully handled.
    ASSERT_TRUE(waitUntil([&] { return station->counters().executed == 3; }));
    EXPECT_EQ(server->counters().executed, 0u);
    EXPECT_EQ(station->SessionId(), 0u);
}

TEST_F(Endpoints, ChecksumAndRepeatsGuardTheServer)
{
    auto first = init(QStringLiteral("first"));
    first->Sender = StationReply;
    QByteArray flipped = datagramOf(*first, 1001);
    // Flips one bit just past the header, so the checksum no longer matches and the datagram is
    // rejected.
    flipped[Datagram::HeaderSize + 4] = char(flipped[Datagram::HeaderSize + 4] ^ 0x10);
    sendRaw(flipped);

    auto good = init(QStringLiteral("good"));
    good->Sender = StationReply;
    const QByteArray goodDatagram = datagramOf(*good, 1002);
    sendRaw(goodDatagram);
    // The same datagram twice: the second copy counts as a repeat.
    sendRaw(goodDatagram);
    // Another body under an id already accepted: dropped although its
    // checksum is right.
    auto other = init(QStringLiteral("other"));
    other->Sender = StationReply;
    sendRaw(datagramOf(*other, 1002));
    auto last = init(QStringLiteral("last"));
    last->Sender = StationReply;
    sendRaw(datagramOf(*last, 1003));

    ASSERT_TRUE(waitUntil([&] { return server->counters().executed == 2; }));
    ASSERT_EQ(server->Sessions().size(), 2u);
    EXPECT_EQ(server->Sessions()[0]->PupilName, QStringLiteral("good"));
    EXPECT_EQ(server->Sessions()[1]->PupilName, QStringLiteral("last"));
    EXPECT_EQ(server->counters().rejected, 1u);
    // One repeat is the second copy of 1002, the other is the different body sent under 1002.
    EXPECT_EQ(server->counters().repeats, 2u);
}

TEST_F(Endpoints, RingRemembersTheLast4096Ids)
{
    auto message = [](const char* pupil) {
        auto m = init(QString::fromLatin1(pupil));
        m->Sender = StationReply;
        return m;
    };
    // Id 0 counts as seen while the ring still holds zeros.
    sendRaw(datagramOf(*message("zero"), 0));
    sendRaw(datagramOf(*message("first"), 7));
    ASSERT_TRUE(waitUntil([&] { return server->counters().executed == 1; }));
    // The zero id was dropped as a repeat while id 7 was executed.
    EXPECT_EQ(server->counters().repeats, 1u);

    // 4095 more ids fill the ring: id 7 is still there, the zeros are gone.
    for (std::uint32_t id = 100; id < 100 + 4095; ++id)
        server->AddRecent(id);
    EXPECT_TRUE(server->IsRecent(7));
    EXPECT_FALSE(server->IsRecent(0));
    // The 4097th evicts the first.
    server->AddRecent(99);
    EXPECT_FALSE(server->IsRecent(7));
    EXPECT_TRUE(server->IsRecent(100));

    // Both ids have left the ring, so both run again.
    sendRaw(datagramOf(*message("again"), 7));
    sendRaw(datagramOf(*message("zero now"), 0));
    ASSERT_TRUE(waitUntil([&] { return server->counters().executed == 3; }));
    EXPECT_EQ(server->Sessions()[1]->PupilName, QStringLiteral("again"));
    EXPECT_EQ(server->Sessions()[2]->PupilName, QStringLiteral("zero now"));
}

TEST_F(Endpoints, DiscoveryFindsTheServerAndStartsAfresh)
{
    station->FindServers();
    ASSERT_TRUE(waitUntil([&] { return !station->Servers().isEmpty(); }));
    // The broadcast and the local copy reach the server; it answers once.
    ASSERT_TRUE(waitUntil([&] { return server->counters().repeats == 1; }));
    EXPECT_EQ(server->counters().executed, 1u);
    EXPECT_EQ(station->Servers(), QStringList{ServerReply});

    // A new search empties the list at once, before any answer comes back.
    station->FindServers();
    EXPECT_TRUE(station->Servers().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !station->Servers().isEmpty(); }));
    // The station has now executed two answers, one for each search.
    ASSERT_TRUE(waitUntil([&] { return station->counters().executed == 2; }));
    EXPECT_EQ(station->Servers(), QStringList{ServerReply});
}

// Forged answers to a discovery, from anywhere and as often as a sender
// likes, leave each address once and the list bounded.
TEST_F(Endpoints, DiscoveryAnswersAreKeptOnceAndCapped)
{
    const auto answer = [&](const QString& sender, std::uint32_t id) {
        TSMAddServerName message;
        message.Sender = sender;
        raw.writeDatagram(datagramOf(message, id), QHostAddress(QHostAddress::LocalHost),
                          Transport::portFor(QStringLiteral("kv2stat\\clnt")));
    };
    const auto forged = [](int n) {
        return QStringLiteral("\\\\PC%1\\mailslot\\kv2stat\\srvr").arg(n);
    };
    std::uint32_t id = 5000;
    // Three answers from the real server, one in lower case, leave the address once, so addresses
    // compare regardless of case.
    answer(ServerReply, ++id);
    answer(ServerReply.toLower(), ++id);
    answer(ServerReply, ++id);
    // Ten more forgeries than the list can hold.
    const int forgeries = int(TStatClient::MaxServers) + 10;
    for (int n = 0; n < forgeries; ++n)
        answer(forged(n), ++id);
    // Every answer is executed; only the list stays bounded.
    ASSERT_TRUE(waitUntil([&] { return station->counters().executed == 3u + forgeries; }));
    ASSERT_EQ(station->Servers().size(), TStatClient::MaxServers);
    EXPECT_EQ(station->Servers().front(), ServerReply);
    EXPECT_EQ(station->Servers()[1], forged(0));
    // The first entry leaves room for MaxServers - 1 forgeries, forged(0) to forged(MaxServers -
    // 2); later ones are not added.
    EXPECT_EQ(station->Servers().back(), forged(int(TStatClient::MaxServers) - 2));
}

TEST_F(Endpoints, ASecondEndpointOfAKindSendsButCannotReceive)
{
    TStatClient second;
    // The station port is already held by the fixture's station.
    EXPECT_FALSE(second.canReceive());
    second.Send(serverPath(), init(QStringLiteral("from the second")));
    // The answer goes to the station path, held by the first endpoint.
    ASSERT_TRUE(waitUntil([&] { return station->SessionId() != 0; }));
    // The second endpoint never sees the answer, so its id stays 0.
    EXPECT_EQ(second.SessionId(), 0u);
    EXPECT_EQ(server->Sessions().front()->PupilName, QStringLiteral("from the second"));
}

TEST_F(Endpoints, RepliesGoWhereTheRequestCameFrom)
{
    // The request comes from 127.0.0.3 but names OTHERPC (127.0.0.2) in its
    // Sender: the answer must not go to OTHERPC.
    station.reset();
    const quint16 stationPort = Transport::portFor(QStringLiteral("kv2stat\\clnt"));
    QUdpSocket requester, bystander;
    ASSERT_TRUE(requester.bind(QHostAddress(QStringLiteral("127.0.0.3")), stationPort));
    ASSERT_TRUE(bystander.bind(QHostAddress(QStringLiteral("127.0.0.2")), stationPort));
    auto forged = init(QStringLiteral("forged"));
    forged->Sender = QStringLiteral("\\\\OTHERPC\\mailslot\\kv2stat\\clnt");
    requester.writeDatagram(makeDatagram(*forged, 4242), QHostAddress(QHostAddress::LocalHost),
                            Transport::portFor(QStringLiteral("kv2stat\\srvr")));

    ASSERT_TRUE(waitUntil([&] { return requester.hasPendingDatagrams(); }));
    // Reads the reply and decodes it step by step: header, inflated body, then the message record.
    QByteArray reply(requester.pendingDatagramSize(), '\0');
    requester.readDatagram(reply.data(), reply.size());
    const auto header = Datagram::readHeader(reply);
    ASSERT_TRUE(header.ok());
    Foundation::InStream record(Datagram::inflate(Datagram::body(reply)).value());
    const auto message = readMessage(record);
    EXPECT_EQ(message->ClassName(), QStringLiteral("TSMSetSessionID"));
    EXPECT_EQ(message->Sender, ServerReply);
    EXPECT_FALSE(bystander.hasPendingDatagrams());
}

TEST(LocalStation, DoesNotTakeOverAnswersMeantForAnotherComputer)
{
    // The station here binds 127.0.0.1 only; a station elsewhere (127.0.0.3)
    // announces a work. The answer with its session id must reach only that
    // station, not the one on the server's computer.
    Loopback::useOwnPorts();
    qputenv("KVILANT_BIND_ADDRESS", "127.0.0.1");
    registerStatisticsClasses();
    TScorehaller server;
    TStatClient station;
    QUdpSocket elsewhere;
    ASSERT_TRUE(elsewhere.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    auto hello = init(QStringLiteral("elsewhere"));
    hello->Sender = QStringLiteral("\\\\STATION7\\mailslot\\kv2stat\\clnt");
    elsewhere.writeDatagram(makeDatagram(*hello, 88), QHostAddress(QHostAddress::LocalHost),
                            Transport::portFor(QStringLiteral("kv2stat\\srvr")));
    ASSERT_TRUE(waitUntil([&] { return server.Sessions().size() == 1; }));
    // Datagrams arrive in order: once this one is executed, a copy of the
    // answer would have been too.
    server.Send(stationPath(), std::make_unique<TSMAddServerName>());
    ASSERT_TRUE(waitUntil([&] { return station.counters().executed >= 1; }));
    // Only the marker was executed, so the session id answer never reached this station.
    EXPECT_EQ(station.counters().executed, 1u);
    EXPECT_EQ(station.SessionId(), 0u);
    qunsetenv("KVILANT_BIND_ADDRESS");
}

TEST_F(Endpoints, AComputerOnAnAddressOfItsOwnGetsItsAnswers)
{
    // A station that binds 127.0.0.5 is a computer of its own: its requests
    // must come from that address, where the answers go back to.
    station.reset();
    // The bind address is taken when the endpoint is constructed, so the variable can be cleared
    // right after.
    qputenv("KVILANT_BIND_ADDRESS", "127.0.0.5");
    TStatClient simulated;
    qunsetenv("KVILANT_BIND_ADDRESS");
    ASSERT_TRUE(simulated.canReceive());
    // Sent to the server's computer by its name, TESTPC.
    simulated.Send(MakeSlotPath(QStringLiteral("TESTPC"), ServerSubName),
                   init(QStringLiteral("S")));
    ASSERT_TRUE(waitUntil([&] { return simulated.SessionId() != 0; }));
    EXPECT_EQ(simulated.SessionId(), server->Sessions().front()->Id);
}

TEST_F(Endpoints, AStationNamedByNoHostsEntryIsReachedWhereItWasLastHeard)
{
    // STATION7 is in no KVILANT_HOSTS entry and no name service is asked:
    // the server's later message to the session's address goes to where the
    // station's datagrams came from.
    station.reset();
    const quint16 stationPort = Transport::portFor(QStringLiteral("kv2stat\\clnt"));
    QUdpSocket remote;
    ASSERT_TRUE(remote.bind(QHostAddress(QStringLiteral("127.0.0.4")), stationPort));
    auto hello = init(QStringLiteral("remote"));
    hello->Sender = QStringLiteral("\\\\STATION7\\mailslot\\kv2stat\\clnt");
    remote.writeDatagram(makeDatagram(*hello, 77), QHostAddress(QHostAddress::LocalHost),
                         Transport::portFor(QStringLiteral("kv2stat\\srvr")));
    ASSERT_TRUE(waitUntil([&] { return server->Sessions().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return remote.hasPendingDatagrams(); }));
    // Discards the id answer so that the next pending datagram is the text message.
    remote.readDatagram(nullptr, 0);

    auto text = std::make_unique<TSMTextMessage>();
    text->MessageText = QStringLiteral("hello");
    server->Send(server->Sessions().front()->Address, std::move(text));
    ASSERT_TRUE(waitUntil([&] { return remote.hasPendingDatagrams(); }));
    QByteArray datagram(remote.pendingDatagramSize(), '\0');
    remote.readDatagram(datagram.data(), datagram.size());
    ASSERT_TRUE(Datagram::readHeader(datagram).ok());
    Foundation::InStream record(Datagram::inflate(Datagram::body(datagram)).value());
    EXPECT_EQ(readMessage(record)->ClassName(), QStringLiteral("TSMTextMessage"));
}

TEST_F(Endpoints, TextMessagesShowNoticesAndAFloodStopsAtEight)
{
    const int sent = 10;
    // Each notice keeps the event loop running, as a modal box does, until
    // every message was taken; so the notices nest.
    display.whileOpen = [&] {
        waitUntil([&] { return station->counters().executed == sent + 1u; });
    };
    auto shutdown = std::make_unique<TSMForceShutdown>();
    shutdown->MessageText = u8("Стоп");
    // The code shows as unsigned, 4294967295.
    shutdown->Code = 0xFFFFFFFFu;
    server->Send(stationPath(), std::move(shutdown));
    ASSERT_TRUE(waitUntil([&] { return station->counters().executed == 1; }));
    ASSERT_EQ(display.shown.size(), 1);
    // A shutdown notice shows its text, the sender path and the code in parentheses.
    EXPECT_EQ(display.shown.front(), u8("Стоп ") + ServerReply + QStringLiteral(" (4294967295)"));

    for (int i = 0; i < sent; ++i) {
        auto text = std::make_unique<TSMTextMessage>();
        text->MessageText = QString::number(i);
        server->Send(stationPath(), std::move(text));
    }
    ASSERT_TRUE(waitUntil([&] { return station->counters().executed == sent + 1u; }));
    ASSERT_TRUE(waitUntil([&] { return display.open == 0; }));
    // Nesting stops at MaxOpenNotices, and text messages beyond that show no notice.
    EXPECT_EQ(display.deepest, TStatistics::MaxOpenNotices);
    ASSERT_EQ(display.shown.size(), 1 + TStatistics::MaxOpenNotices);
    // A text notice has a caption with the sender, a bar, then the text.
    EXPECT_EQ(display.shown[1], u8("Сообщение от ") + ServerReply + QStringLiteral("|0"));
}

TEST_F(Endpoints, AMessageTooLongForADatagramIsDropped)
{
    // A fixed seed makes the run repeatable, and random letters keep the datagram above MaxSize as
    // the next check requires.
    std::mt19937 random(5);
    QString noise;
    for (int i = 0; i < 120000; ++i)
        noise.append(QChar(char16_t(u'A' + random() % 26)));
    auto big = std::make_unique<TSMTextMessage>();
    big->MessageText = noise;
    ASSERT_GT(makeDatagram(*big, 1).size(), Datagram::MaxSize);
    server->Send(stationPath(), std::move(big));
    auto small = std::make_unique<TSMTextMessage>();
    small->MessageText = QStringLiteral("small");
    server->Send(stationPath(), std::move(small));
    // Only the small message is executed: the oversized one is dropped and does not hold up what
    // follows.
    ASSERT_TRUE(waitUntil([&] { return station->counters().executed == 1; }));
    ASSERT_EQ(display.shown.size(), 1);
    EXPECT_TRUE(display.shown.front().endsWith(QStringLiteral("|small")));
}

TEST(SessionIds, AreFreshAndNonZeroAndSkipOpenSessions)
{
    Loopback::useOwnPorts();
    registerStatisticsClasses();
    TScorehaller server;
    TSMSessionInit message;
    // openSession opens rows directly, without any datagram.
    TSession& a = *server.openSession(message);
    TSession& b = *server.openSession(message);
    EXPECT_NE(a.Id, 0u);
    EXPECT_NE(b.Id, 0u);
    EXPECT_NE(a.Id, b.Id);
    EXPECT_EQ(server.FindSession(b.Id), &b);
    EXPECT_EQ(server.FindSession(0), nullptr);
    // A finished session keeps its row but is found by its id no more.
    const std::uint32_t old = a.Id;
    // closeSession returns the row it closed, and nullptr once the id is no longer open.
    EXPECT_EQ(server.closeSession(old, 1), &a);
    EXPECT_EQ(a.Id, 0u);
    EXPECT_EQ(server.FindSession(old), nullptr);
    EXPECT_EQ(server.closeSession(old, 1), nullptr);
    EXPECT_EQ(server.Sessions().size(), 2u);
}

struct IdTextCase
{
    const char* computer;
    const char* user;
    const char* text;
};

class SessionIdTexts : public ::testing::TestWithParam<IdTextCase>
{
};

// The id is the checksum of the text, started from the tick count: the
// computer name, and the user name after it only when it fits with its
// terminating zero into the rest of 16 bytes.
TEST_P(SessionIdTexts, AreTheComputerNameAndTheUserNameWhenItFits)
{
    Loopback::useOwnPorts();
    qputenv("KVILANT_COMPUTER_NAME", GetParam().computer);
    qputenv("KVILANT_USER_NAME", GetParam().user);
    TScorehaller server;
    const std::uint32_t before = Foundation::Identity::tickCount();
    const std::uint32_t id = server.NewSessionId();
    const std::uint32_t after = Foundation::Identity::tickCount();
    bool found = false;
    // Scans every tick from before to after inclusive; the != test also ends correctly when the
    // tick count wraps.
    for (std::uint32_t tick = before; !found && tick != after + 1; ++tick)
        found = CrcUpdate(tick, QByteArrayView(GetParam().text)) == id;
    EXPECT_TRUE(found);
}

// In the last case, 15 + 1 + 1 = 17 bytes, so the user name is left out as well.
INSTANTIATE_TEST_SUITE_P(SessionIds, SessionIdTexts,
                         ::testing::Values(IdTextCase{"TESTPC", "teacher", "TESTPCteacher"},
                                           // 8 + 7 + 1 = 16: fits exactly.
                                           IdTextCase{"PC123456", "teacher", "PC123456teacher"},
                                           // 9 + 7 + 1 = 17: the computer name alone.
                                           IdTextCase{"PC1234567", "teacher", "PC1234567"},
                                           IdTextCase{"ABCDEFGHIJKLMNO", "u", "ABCDEFGHIJKLMNO"}));

TEST(SessionIds, ABurstOfInitsGetsDistinctIds)
{
    Loopback::useOwnPorts();
    registerStatisticsClasses();
    TScorehaller server;
    TSMSessionInit message;
    std::set<std::uint32_t> ids;
    // A thousand opens within a few ticks must still get distinct nonzero ids.
    for (int i = 0; i < 1000; ++i)
        ids.insert(server.openSession(message)->Id);
    EXPECT_EQ(ids.size(), 1000u);
    EXPECT_EQ(ids.count(0u), 0u);
}

} // namespace
