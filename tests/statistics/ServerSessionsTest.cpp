// The server endpoint's table of sessions: what its listeners are told, and
// the limits that keep forged datagrams from growing it without end.
#include "Loopback.h"

#include <foundation/ByteStream.h>
#include <foundation/DateTime.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>

#include <QList>

#include <gtest/gtest.h>

using namespace Statistics;

namespace {

// Gives each test a fresh server endpoint and writes the four SessionBook signals connected here
// into events as text, in the order they are emitted, so one list comparison checks both which
// signals came and in what order.
class ServerSessions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Loopback::useOwnPorts();
        registerStatisticsClasses();
        server = std::make_unique<TScorehaller>();
        // The server is the context object, so Qt drops these connections when the server is
        // destroyed.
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

    // Points is set equal to the question number, so a test only picks the session, the question
    // and the report text.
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
    // Id 0 was never handed out here, so the update finds no session, returns null and adds no
    // event.
    EXPECT_EQ(server->updateSession(update(0, 1, QStringLiteral("b"))), nullptr);
    EXPECT_NE(server->closeSession(first, 2), nullptr);
    // Closing the same id again returns null and emits nothing, which is why the expected list
    // holds a single close.
    EXPECT_EQ(server->closeSession(first, 2), nullptr);
    // Rows are positions in the table. The first session opened is row 0 and the second is row 1,
    // so the update of the second reads "change 1" and closing the first reads "close 0".
    EXPECT_EQ(events, QStringList({QStringLiteral("open 0"), QStringLiteral("open 1"),
                                   QStringLiteral("change 1"), QStringLiteral("close 0")}));
}

TEST_F(ServerSessions, SessionsBeyondTheLimitAreRefused)
{
    TSMSessionInit init;
    for (qsizetype i = 0; i < SessionBook::MaxSessions; ++i)
        ASSERT_NE(server->openSession(init), nullptr);
    // The opening events are cleared so that only what the refusal emits is compared.
    events.clear();
    // The session one past MaxSessions returns null, leaves the table at the limit, counts one
    // refusal and emits limitReached once.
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
    // This report is number MaxReportsPerSession + 1. It is not added to Details, yet QuestionNo
    // still becomes 9999 and the refusal is counted, so the totals follow the update while the
    // kept reports stop at the limit.
    server->updateSession(update(session.Id, 9999, QStringLiteral("one too many")));
    EXPECT_EQ(session.Details.size(), SessionBook::MaxReportsPerSession);
    EXPECT_EQ(session.QuestionNo, 9999u);
    EXPECT_EQ(server->book().refusals().reports, 1u);

    // A report longer than a session may hold, in a fresh session.
    TSession& other = *server->openSession(init);
    // A single report one character over MaxReportCharsPerSession is refused whole rather than
    // cut. The short report after it is still kept, so Details holds only "short" and the refusal
    // count reaches 2.
    const QString huge(SessionBook::MaxReportCharsPerSession + 1, u'x');
    server->updateSession(update(other.Id, 1, huge));
    server->updateSession(update(other.Id, 2, QStringLiteral("short")));
    EXPECT_EQ(other.Details, QStringList{QStringLiteral("short")});
    EXPECT_EQ(server->book().refusals().reports, 2u);
}

// The record of MESSAGE, as a datagram carries it.
QByteArray recordOf(const TStatMessage& message)
{
    // Serializes the message into the bytes a SessionEvent carries as its payload, which replay
    // decodes back into a message.
    Foundation::OutStream stream;
    message.SaveToStream(stream);
    return stream.data();
}

SessionEvent event(SessionEvent::Kind kind, std::uint32_t id, const QByteArray& payload)
{
    // Every event built here carries the same fixed time and address, so the replay test can
    // compare StartTime with that exact time.
    return {kind, QDateTime(QDate(2026, 3, 2), QTime(9, 0, 5, 250)), QStringLiteral("127.0.0.2"),
            id, payload};
}

TEST(SessionBookReplay, KeptEventsMakeTheSameSessionAtTheirTimes)
{
    registerStatisticsClasses();
    SessionBook book;
    TSMSessionInit init;
    init.PupilName = QStringLiteral("Иванов Пётр");
    init.Topics = QStringLiteral("Дроби");
    init.Sender = QStringLiteral("\\\\PC01\\mailslot\\kv2stat\\clnt");
    TSMSessionUpdate change;
    change.SessionId = 77;
    change.QuestionNo = 1;
    change.Points = 0.5;
    change.Details = QStringLiteral("отчёт");
    TSMSessionDone done;
    done.State = 2;
    // The events are replayed in the order Opened, Updated, Done, all under id 77. The update and
    // the done find the session by that id, not by the SessionId field in their records.
    ASSERT_TRUE(book.replay(event(SessionEvent::Kind::Opened, 77, recordOf(init))));
    ASSERT_TRUE(book.replay(event(SessionEvent::Kind::Updated, 77, recordOf(change))));
    ASSERT_TRUE(book.replay(event(SessionEvent::Kind::Done, 77, recordOf(done))));
    ASSERT_EQ(book.sessions().size(), 1u);
    const TSession& session = *book.sessions()[0];
    EXPECT_EQ(session.PupilName, init.PupilName);
    // The session's Address is taken from the opening record's Sender.
    EXPECT_EQ(session.Address, init.Sender);
    EXPECT_EQ(session.Details, QStringList{QStringLiteral("отчёт")});
    EXPECT_EQ(session.Points, 0.5);
    EXPECT_EQ(session.State, 2);
    // StartTime is taken from the kept event's time, not from the clock at the moment of replay.
    EXPECT_EQ(Foundation::DateTime::toQDateTime(session.StartTime),
              QDateTime(QDate(2026, 3, 2), QTime(9, 0, 5, 250)));
}

// What a replay refuses leaves the book as it was.
TEST(SessionBookReplay, RefusesWhatIsNotItsKindsChange)
{
    registerStatisticsClasses();
    SessionBook book;
    TSMSessionInit init;
    TSMSessionUpdate change;
    change.SessionId = 5;
    // The book starts with session 5 open and no reports, which is the state every case below must
    // leave untouched.
    ASSERT_TRUE(book.replay(event(SessionEvent::Kind::Opened, 5, recordOf(init))));
    // The cases are a payload that is no record, an empty payload, a record of the wrong class for
    // the event's kind, an opening with id 0 or with an id already running, an update of an id the
    // book does not hold, and a record cut short by three bytes.
    const struct
    {
        const char* what;
        SessionEvent event;
    } cases[] = {
        {"bytes that are no record", event(SessionEvent::Kind::Updated, 5, "\x01\x02garbage")},
        {"an empty payload", event(SessionEvent::Kind::Updated, 5, QByteArray())},
        {"an update kept as an opening", event(SessionEvent::Kind::Opened, 6, recordOf(change))},
        {"an opening kept as a done", event(SessionEvent::Kind::Done, 5, recordOf(init))},
        {"an opening without an id", event(SessionEvent::Kind::Opened, 0, recordOf(init))},
        {"an opening of a running id", event(SessionEvent::Kind::Opened, 5, recordOf(init))},
        {"an update of an unknown id", event(SessionEvent::Kind::Updated, 9, recordOf(change))},
        {"a cut record", event(SessionEvent::Kind::Updated, 5, recordOf(change).chopped(3))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(book.replay(c.event)) << c.what;
        // A refused replay leaves the session count and the empty Details as they were, so nothing
        // is applied halfway.
        EXPECT_EQ(book.sessions().size(), 1u) << c.what;
        EXPECT_TRUE(book.sessions()[0]->Details.isEmpty()) << c.what;
    }
}

// Letting the finished sessions go keeps the running ones findable by
// their ids in new rows.
TEST_F(ServerSessions, DroppingFinishedSessionsKeepsTheRunningOnes)
{
    TSMSessionInit init;
    const std::uint32_t first = server->openSession(init)->Id;
    const std::uint32_t second = server->openSession(init)->Id;
    const std::uint32_t third = server->openSession(init)->Id;
    server->updateSession(update(first, 1, QString(1000, u'x')));
    // The first and third sessions are closed and the second is left running, so two of the three
    // are finished.
    server->closeSession(first, 1);
    server->closeSession(third, 2);
    events.clear();
    QStringList resets;
    QObject::connect(&server->book(), &SessionBook::reset, server.get(),
                     [&] { resets.append(QStringLiteral("reset")); });

    // dropFinished returns how many sessions it removed and emits one reset instead of a close
    // event per row, which is why events stays empty until the later update.
    EXPECT_EQ(server->book().dropFinished(), 2);
    EXPECT_EQ(resets, QStringList{QStringLiteral("reset")});
    ASSERT_EQ(server->Sessions().size(), 1u);
    // The running session moves from row 1 to row 0, and FindSession still reaches it by its id.
    EXPECT_EQ(server->FindSession(second), server->Sessions()[0].get());
    EXPECT_NE(server->updateSession(update(second, 1, QStringLiteral("a"))), nullptr);
    // The update after the drop is reported under the session's new row, 0.
    EXPECT_EQ(events, QStringList{QStringLiteral("change 0")});
    // A second drop with nothing finished returns 0 and emits no further reset.
    EXPECT_EQ(server->book().dropFinished(), 0);
    EXPECT_EQ(resets.size(), 1);
}

} // namespace
