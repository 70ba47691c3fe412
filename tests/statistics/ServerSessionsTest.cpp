// The server endpoint's table of sessions: what its listeners are told, and
// the limits that keep forged datagrams from growing it without end.
#include "Loopback.h"

#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>

#include <QList>

#include <gtest/gtest.h>

using namespace Statistics;

namespace {

class ServerSessions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Loopback::useOwnPorts();
        registerStatisticsClasses();
        server = std::make_unique<TScorehaller>();
        QObject::connect(
            &server->book(), &SessionBook::sessionOpened, server.get(),
            [this](qsizetype row) { events.append(QStringLiteral("open %1").arg(row)); });
        QObject::connect(
            &server->book(), &SessionBook::sessionChanged, server.get(),
            [this](qsizetype row) { events.append(QStringLiteral("change %1").arg(row)); });
        QObject::connect(
            &server->book(), &SessionBook::sessionClosed, server.get(),
            [this](qsizetype row) { events.append(QStringLiteral("close %1").arg(row)); });
        QObject::connect(&server->book(), &SessionBook::limitReached, server.get(),
                         [this] { events.append(QStringLiteral("limit")); });
    }

    TSMSessionUpdate update(std::uint32_t id, std::uint32_t no, const QString& details) const
    {
        TSMSessionUpdate m;
        m.SessionId = id;
        m.QuestionNo = no;
        m.Points = no;
        m.Details = details;
        return m;
    }

    std::unique_ptr<TScorehaller> server;
    QStringList events;
};

TEST_F(ServerSessions, ListenersLearnEachChangeByRow)
{
    TSMSessionInit init;
    const std::uint32_t first = server->openSession(init)->Id;
    const std::uint32_t second = server->openSession(init)->Id;
    EXPECT_NE(server->updateSession(update(second, 1, QStringLiteral("a"))), nullptr);
    EXPECT_EQ(server->updateSession(update(0, 1, QStringLiteral("b"))), nullptr);
    EXPECT_NE(server->closeSession(first, 2), nullptr);
    EXPECT_EQ(server->closeSession(first, 2), nullptr);
    EXPECT_EQ(events, QStringList({QStringLiteral("open 0"), QStringLiteral("open 1"),
                                   QStringLiteral("change 1"), QStringLiteral("close 0")}));
}

TEST_F(ServerSessions, SessionsBeyondTheLimitAreRefused)
{
    TSMSessionInit init;
    for (qsizetype i = 0; i < SessionBook::MaxSessions; ++i)
        ASSERT_NE(server->openSession(init), nullptr);
    events.clear();
    EXPECT_EQ(server->openSession(init), nullptr);
    EXPECT_EQ(qsizetype(server->Sessions().size()), SessionBook::MaxSessions);
    EXPECT_EQ(server->book().refusals().sessions, 1u);
    EXPECT_EQ(events, QStringList{QStringLiteral("limit")});
}

TEST_F(ServerSessions, ReportsBeyondTheLimitsAreDroppedButTheTotalsStillCount)
{
    TSMSessionInit init;
    TSession& session = *server->openSession(init);
    for (qsizetype i = 1; i <= SessionBook::MaxReportsPerSession; ++i)
        server->updateSession(update(session.Id, std::uint32_t(i), QStringLiteral("r")));
    server->updateSession(update(session.Id, 9999, QStringLiteral("one too many")));
    EXPECT_EQ(session.Details.size(), SessionBook::MaxReportsPerSession);
    EXPECT_EQ(session.QuestionNo, 9999u);
    EXPECT_EQ(server->book().refusals().reports, 1u);

    // A report longer than a session may hold, in a fresh session.
    TSession& other = *server->openSession(init);
    const QString huge(SessionBook::MaxReportCharsPerSession + 1, u'x');
    server->updateSession(update(other.Id, 1, huge));
    server->updateSession(update(other.Id, 2, QStringLiteral("short")));
    EXPECT_EQ(other.Details, QStringList{QStringLiteral("short")});
    EXPECT_EQ(server->book().refusals().reports, 2u);
}

} // namespace
