/*
 * Runs kv2tool as a child process against endpoints in this test process that share the same
 * loopback ports, and checks the serve, find-servers and message commands. Serve prints one JSON
 * line per message it receives and stops after a given count. Find-servers prints the path of each
 * server that answered and exits with 1 when none did. The fixture starts the tool, and the tests
 * wait for it to end before reading its output.
 */
#include "Loopback.h"
#include "TestUtil.h"

#include <statistics/Datagram.h>
#include <statistics/Scorehaller.h>
#include <statistics/SlotPath.h>
#include <statistics/StatClient.h>
#include <statistics/StatMessages.h>
#include <statistics/Transport.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace Statistics;
using Loopback::waitUntil;
using TestUtil::u8;

namespace {

// The sender path of a server endpoint on this computer. Find-servers prints it, and message shows
// it as the sender.
const QString ServerReply = QStringLiteral("\\\\TESTPC\\mailslot\\kv2stat\\srvr");

// kv2tool in a process of its own, sharing this test's ports.
class Kv2tool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Loopback::useOwnPorts();
        registerStatisticsClasses();
    }

    void start(const QStringList& args)
    {
        // KV2TOOL is the path of the built tool, supplied to this test at build time.
        tool.start(QStringLiteral(KV2TOOL), args);
        ASSERT_TRUE(tool.waitForStarted());
    }

    // Starts kv2tool serve for COUNT messages and waits until it listens.
    void startServe(int count)
    {
        start({QStringLiteral("serve"), QStringLiteral("--count"), QString::number(count),
               QStringLiteral("--seconds"), QStringLiteral("30")});
        QByteArray status;
        // Standard error is read in 10 ms slices and added up, since "serving at" may arrive split
        // across reads. Waiting for it keeps the test from sending before the tool has bound its
        // port.
        ASSERT_TRUE(waitUntil([&] {
            tool.waitForReadyRead(10);
            status += tool.readAllStandardError();
            return status.contains("serving at");
        }));
    }

    // Keeps this process's endpoints polling while the tool runs.
    bool finish(int milliseconds = 15000)
    {
        // Success needs both that the process stops within the time and that it exits normally, so
        // a timeout or a crash gives false.
        return waitUntil([&] { return tool.state() == QProcess::NotRunning; }, milliseconds) &&
               tool.exitStatus() == QProcess::NormalExit;
    }

    QProcess tool;
};

TEST_F(Kv2tool, ServeAnswersAStationAndPrintsEachMessage)
{
    ASSERT_NO_FATAL_FAILURE(startServe(3));

    TStatClient station;
    const QString server = MakeSlotPath(QStringLiteral("TESTPC"), ServerSubName);
    auto init = std::make_unique<TSMSessionInit>();
    init->PupilName = u8("Петров Иван");
    init->Mode = QStringLiteral("T");
    station.Send(server, std::move(init));
    // SessionId turns nonzero once the tool has answered the init, so the update and done that
    // follow carry the id the tool assigned.
    ASSERT_TRUE(waitUntil([&] { return station.SessionId() != 0; }));
    const std::uint32_t id = station.SessionId();
    auto update = std::make_unique<TSMSessionUpdate>();
    update->QuestionNo = 1;
    update->Points = 0.75;
    update->MaxPoints = 1;
    update->Details = u8("Вопрос 1");
    station.Send(server, std::move(update));
    auto done = std::make_unique<TSMSessionDone>();
    done->State = 1;
    station.Send(server, std::move(done));
    // The id returns to 0 once the done has been answered, so all three messages have reached the
    // tool before the test waits for it to end.
    ASSERT_TRUE(waitUntil([&] { return station.SessionId() == 0; }));

    ASSERT_TRUE(finish());
    EXPECT_EQ(tool.exitCode(), 0);
    // Three messages were asked for, so three output lines are expected, one per message.
    const QList<QByteArray> lines = tool.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    QList<QJsonObject> objects;
    for (const QByteArray& line : lines)
        objects.append(QJsonDocument::fromJson(line).object());
    // The raw prefix checks key order and spacing, with class first and then SessionId, which the
    // parsed object cannot show.
    EXPECT_TRUE(lines[0].startsWith(R"({"class": "TSMSessionInit", "SessionId": )"));
    EXPECT_EQ(objects[0].value(QStringLiteral("SessionId")).toDouble(), double(id));
    EXPECT_EQ(objects[0].value(QStringLiteral("PupilName")).toString(), u8("Петров Иван"));
    // The Sender printed is the station's client path on TESTPC.
    EXPECT_EQ(objects[0].value(QStringLiteral("Sender")).toString(),
              QStringLiteral("\\\\TESTPC\\mailslot\\kv2stat\\clnt"));
    EXPECT_EQ(objects[1].value(QStringLiteral("class")).toString(),
              QStringLiteral("TSMSessionUpdate"));
    EXPECT_EQ(objects[1].value(QStringLiteral("SessionId")).toDouble(), double(id));
    EXPECT_EQ(objects[1].value(QStringLiteral("Points")).toDouble(), 0.75);
    EXPECT_EQ(objects[1].value(QStringLiteral("Details")).toString(), u8("Вопрос 1"));
    EXPECT_EQ(objects[2].value(QStringLiteral("class")).toString(),
              QStringLiteral("TSMSessionDone"));
    EXPECT_EQ(objects[2].value(QStringLiteral("State")).toInt(), 1);
}

TEST_F(Kv2tool, ServeStopsAtCountEvenWhenMoreAreWaiting)
{
    ASSERT_NO_FATAL_FAILURE(startServe(2));
    // Four datagrams written at once wait together for one poll.
    QUdpSocket socket;
    // Four datagrams against a count of two. Output must hold exactly two lines, so the tool stops
    // partway through what is already waiting.
    for (std::uint32_t id = 1; id <= 4; ++id) {
        TSMSessionInit init;
        init.PupilName = QString::number(id);
        init.Sender = QStringLiteral("\\\\TESTPC\\mailslot\\kv2stat\\clnt");
        socket.writeDatagram(makeDatagram(init, id), QHostAddress(QHostAddress::LocalHost),
                             Transport::portFor(QStringLiteral("kv2stat\\srvr")));
    }
    ASSERT_TRUE(finish());
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_EQ(tool.readAllStandardOutput().trimmed().split('\n').size(), 2);
}

TEST_F(Kv2tool, FindServersPrintsEachServerThatAnswered)
{
    {
        TScorehaller server;
        start({QStringLiteral("find-servers"), QStringLiteral("--wait"), QStringLiteral("1000")});
        ASSERT_TRUE(finish());
        EXPECT_EQ(tool.exitCode(), 0);
        // With a server running here, the output is exactly one line, that server's reply path.
        EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), ServerReply + u'\n');
    }
    // The server was destroyed when its block ended, so this run gets no answer, prints nothing
    // and exits with 1.
    start({QStringLiteral("find-servers"), QStringLiteral("--wait"), QStringLiteral("300")});
    ASSERT_TRUE(finish());
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
}

TEST_F(Kv2tool, FindServersCountsAnAnswerNotYetPolledWhenTheWaitEnds)
{
    // A wait shorter than the 100 ms between polls: the answer arrives in
    // time but no poll has taken it yet when the wait ends.
    QUdpSocket fakeServer;
    // The fake server holds the server port, so it receives the tool's query. Waiting for that
    // query makes sure the tool is listening before the answer is sent.
    ASSERT_TRUE(fakeServer.bind(QHostAddress(QHostAddress::LocalHost),
                                Transport::portFor(QStringLiteral("kv2stat\\srvr"))));
    start({QStringLiteral("find-servers"), QStringLiteral("--wait"), QStringLiteral("95")});
    ASSERT_TRUE(fakeServer.waitForReadyRead(5000));
    TSMAddServerName answer;
    answer.Sender = ServerReply;
    // The answer goes to the client port, where the tool waits for replies.
    fakeServer.writeDatagram(makeDatagram(answer, 5), QHostAddress(QHostAddress::LocalHost),
                             Transport::portFor(QStringLiteral("kv2stat\\clnt")));
    ASSERT_TRUE(finish());
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), ServerReply + u'\n');
}

TEST_F(Kv2tool, MessageReachesTheStationWhileAServerRunsHere)
{
    TScorehaller server;
    TStatClient station;
    Loopback::RecordingDisplay display;
    station.setDisplay(&display);
    start({QStringLiteral("message"), QStringLiteral("TESTPC"), u8("Сдавайте работы")});
    ASSERT_TRUE(finish());
    EXPECT_EQ(tool.exitCode(), 0);
    ASSERT_TRUE(waitUntil([&] { return !display.shown.isEmpty(); }));
    // The display records the notice's heading and text joined by '|'.
    EXPECT_EQ(display.shown,
              QStringList{u8("Сообщение от ") + ServerReply + u8("|Сдавайте работы")});
}

} // namespace
