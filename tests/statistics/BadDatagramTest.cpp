/*
 * Feeds every file of the bad-datagrams test data folder, one test each, to a live statistics
 * server. Each test checks that the server rejects the file's bytes and still executes the good
 * datagram sent right after them. Since both go out from one socket in order, the good one being
 * executed means the bad one was already seen and counted as rejected.
 */
#include "Loopback.h"
#include "TestUtil.h"

#include <statistics/Datagram.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>
#include <statistics/Transport.h>

#include <QDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace Statistics;

namespace {

std::vector<std::string> badDatagrams()
{
    std::vector<std::string> out;
    const QDir dir(QStringLiteral(KV2_TEST_DATA "/bad-datagrams"));
    // The names are sorted, so test order and test names stay stable.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        out.push_back(name.toStdString());
    return out;
}

class BadDatagrams : public ::testing::TestWithParam<std::string>
{
};

// Each file goes to a live server endpoint, followed by a good datagram: the
// bad one is dropped without a trace and the server goes on receiving.
TEST_P(BadDatagrams, AreDroppedAndTheServerGoesOn)
{
    Loopback::useOwnPorts();
    registerStatisticsClasses();
    TScorehaller server;
    ASSERT_TRUE(server.canReceive());
    const QByteArray bad = TestUtil::readAll(QStringLiteral(KV2_TEST_DATA "/bad-datagrams/") +
                                             QString::fromStdString(GetParam()));
    TSMSessionInit good;
    good.PupilName = QStringLiteral("after");
    good.Sender = QStringLiteral("\\\\TESTPC\\mailslot\\kv2stat\\clnt");

    QUdpSocket socket;
    const quint16 port = Transport::portFor(QStringLiteral("kv2stat\\srvr"));
    socket.writeDatagram(bad, QHostAddress(QHostAddress::LocalHost), port);
    // The good datagram uses id 1, which the bad bytes cannot have used up, since the check
    // expects it to execute.
    socket.writeDatagram(makeDatagram(good, 1), QHostAddress(QHostAddress::LocalHost), port);

    ASSERT_TRUE(Loopback::waitUntil([&] { return server.counters().executed == 1; }));
    EXPECT_EQ(server.counters().rejected, 1u);
    ASSERT_EQ(server.Sessions().size(), 1u);
    EXPECT_EQ(server.Sessions().front()->PupilName, QStringLiteral("after"));
}

INSTANTIATE_TEST_SUITE_P(Folder, BadDatagrams, ::testing::ValuesIn(badDatagrams()),
                         [](const auto& info) {
                             // Test parameter names may hold only letters, digits and underscores,
                             // so every other character of the file name becomes an underscore.
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

} // namespace
