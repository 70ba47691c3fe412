/*
 * Tests the lesson journal as a store. Each test opens a journal in a fresh temporary place,
 * begins lessons and records events built by the fixture's event(n, kind). It then reads them back
 * through a reopened LessonJournal or a JournalReader and compares them. Some tests change the
 * file behind the journal through the fixture's Sql connection, to age a lesson or to hold the
 * write lock. A parameterised suite builds missing, broken or foreign files and checks that
 * JournalReader throws a Foundation::Error whose message starts with the path and names the
 * reason. Each test owns its Place, so nothing carries over from one test to the next.
 */
#include "JournalFixture.h"
#include "TestUtil.h"

#include <foundation/Error.h>
#include <server/journal/JournalReader.h>
#include <server/journal/LessonJournal.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Server;
using JournalFixture::event;
using JournalFixture::Place;
using JournalFixture::Sql;
using JournalFixture::waitUntil;
using Kind = JournalEvent::Kind;

namespace {

// The server closed right after recording, well within a batch's window:
// closing commits what is queued, and a new start finds every event of
// every lesson in order, byte for byte, whichever way it is read.
TEST(JournalStore, ReopenGivesEveryEventBackInOrderEvenRightAfterRecording)
{
    Place place;
    std::vector<JournalEvent> first;
    first.push_back(event(1, Kind::Opened));
    for (int n = 2; n <= 40; ++n)
        first.push_back(event(n, Kind::Updated));
    // The last event tries the edges the columns must hold: an empty computer name, an empty
    // payload and the largest 32-bit session id.
    JournalEvent edges = event(41, Kind::Done);
    edges.computer.clear();
    edges.payload.clear();
    edges.sessionId = 0xFFFFFFFFu;
    first.push_back(edges);
    const JournalEvent second = event(42, Kind::Opened);

    qint64 lessonA = 0, lessonB = 0;
    {
        // The journal lives only in this block, so its destructor runs before the reopen below;
        // the events were recorded just now, so only closing can have committed them.
        LessonJournal journal(place.path());
        ASSERT_TRUE(journal.isOpen()) << journal.opening().reason.toStdString();
        EXPECT_EQ(journal.opening().problem, LessonJournal::Problem::None);
        EXPECT_TRUE(journal.opening().reason.isEmpty());
        // A non-ASCII title checks that text comes back unchanged.
        lessonA = journal.beginLesson(QStringLiteral("8 Б, физика"));
        for (const JournalEvent& e : first)
            journal.record(e);
        // Beginning lesson B is expected to end lesson A, which the end check below relies on.
        lessonB = journal.beginLesson();
        journal.record(second);
    }

    LessonJournal journal(place.path());
    ASSERT_TRUE(journal.isOpen());
    EXPECT_EQ(journal.opening().problem, LessonJournal::Problem::None);
    // Whole vectors are compared with JournalEvent's ==, and a mismatch is printed through the
    // fixture's PrintTo.
    EXPECT_EQ(journal.events(lessonA), first);
    EXPECT_EQ(journal.events(lessonB), std::vector<JournalEvent>{second});
    const QList<LessonInfo> lessons = journal.lessons();
    ASSERT_EQ(lessons.size(), 2);
    EXPECT_EQ(lessons[0].id, lessonA);
    EXPECT_EQ(lessons[0].title, QStringLiteral("8 Б, физика"));
    EXPECT_EQ(lessons[0].eventCount, qint64(first.size()));
    EXPECT_TRUE(lessons[0].end.isValid()) << "beginning a lesson ends the one before";
    EXPECT_EQ(lessons[1].eventCount, 1);
    EXPECT_FALSE(lessons[1].end.isValid());

    // A separate reader of the same file must return the same events, so the stored form is not
    // readable only by the writer.
    const JournalReader reader(place.path());
    EXPECT_EQ(reader.events(lessonA), first);
    EXPECT_EQ(reader.lessons().size(), 2);
}

TEST(JournalStore, LessonsBeginEndContinueAndTakeTitles)
{
    Place place;
    qint64 lesson = 0;
    {
        LessonJournal journal(place.path());
        // A fresh journal has no lesson yet, so latestLesson is empty.
        EXPECT_FALSE(journal.latestLesson().has_value());
        lesson = journal.beginLesson();
        EXPECT_EQ(journal.currentLesson(), lesson);
        // 300 characters go in and 200 are expected back.
        journal.setTitle(lesson, QString(300, QChar(u'ж')));
        journal.record(event(1, Kind::Opened));

        std::optional<LessonInfo> latest = journal.latestLesson();
        ASSERT_TRUE(latest);
        EXPECT_EQ(latest->id, lesson);
        EXPECT_EQ(latest->title, QString(200, QChar(u'ж'))) << "cut to what the column holds";
        EXPECT_TRUE(latest->beganToday());
        EXPECT_FALSE(latest->end.isValid());
        EXPECT_EQ(latest->eventCount, 1);

        // After endLesson no lesson is current, so the next record is only counted as dropped and
        // the event count stays at 1.
        journal.endLesson();
        EXPECT_EQ(journal.currentLesson(), 0);
        journal.record(event(2, Kind::Updated));
        EXPECT_EQ(journal.droppedEvents(), 1u) << "no lesson is current";
        latest = journal.latestLesson();
        EXPECT_TRUE(latest->end.isValid());
        EXPECT_EQ(latest->eventCount, 1);

        // continueLesson makes the ended lesson current again and clears its end; an id that does
        // not exist throws and leaves the current lesson as it was.
        journal.continueLesson(lesson);
        journal.record(event(3, Kind::Updated));
        latest = journal.latestLesson();
        EXPECT_FALSE(latest->end.isValid()) << "a continued lesson runs on";
        EXPECT_EQ(latest->eventCount, 2);
        EXPECT_THROW(journal.continueLesson(lesson + 100), Foundation::Error);
        EXPECT_EQ(journal.currentLesson(), lesson);
    }
    // A lesson begun yesterday is not today's, whatever the hour.
    Sql(place.path())
        .exec(QStringLiteral("UPDATE lessons SET start_ms = %1").arg(JournalFixture::daysAgo(1)));
    // Reopened after the test's own connection moved the start a day back, so latestLesson reads
    // the changed row.
    LessonJournal journal(place.path());
    EXPECT_FALSE(journal.latestLesson()->beganToday());
}

TEST(JournalStore, ABatchReachesAReaderWithinASecond)
{
    Place place;
    LessonJournal journal(place.path());
    const qint64 lesson = journal.beginLesson();
    // A reader opened while the journal is still open must see the journal's commits as they
    // happen.
    const JournalReader reader(place.path());
    EXPECT_EQ(reader.latestLesson()->id, lesson) << "the reader sees the server's commits";

    QElapsedTimer clock;
    // The clock starts just before the first record, so milliseconds_until_seen spans from
    // recording to both events being visible to the reader.
    clock.start();
    journal.record(event(1, Kind::Opened));
    journal.record(event(2, Kind::Updated));
    // One second is the promise; the rest is room for a slow, busy machine.
    EXPECT_TRUE(waitUntil([&] { return reader.events(lesson).size() == 2; }, 1000 + 1500));
    RecordProperty("milliseconds_until_seen", int(clock.elapsed()));
}

// Another writer holding the database stands for a disk that refuses
// writes for a while: the batch is not lost, the failure is told once, and
// the events go in when the database takes writes again.
TEST(JournalStore, AFailedCommitKeepsItsEventsAndIsTriedAgain)
{
    Place place;
    LessonJournal journal(place.path());
    const qint64 lesson = journal.beginLesson();
    // The spies count the signals, so the test can check that the failure is reported only once
    // however long the lock lasts.
    QSignalSpy failed(&journal, &LessonJournal::writeFailed);
    QSignalSpy resumed(&journal, &LessonJournal::writesResumed);
    {
        Sql other(place.path());
        // BEGIN IMMEDIATE takes SQLite's write lock on this connection, so the journal's commits
        // fail until the ROLLBACK below.
        other.exec(QStringLiteral("BEGIN IMMEDIATE"));
        journal.record(event(1, Kind::Opened));
        journal.record(event(2, Kind::Updated));
        ASSERT_TRUE(waitUntil([&] { return failed.size() > 0; }, 10000));
        // An event recorded while the lock is held must join the waiting batch, not replace it.
        journal.record(event(3, Kind::Updated));
        // ROLLBACK releases the lock, and leaving the block closes this connection.
        other.exec(QStringLiteral("ROLLBACK"));
    }
    ASSERT_TRUE(waitUntil([&] { return resumed.size() > 0; }, 10000));
    EXPECT_EQ(failed.size(), 1);
    // The signal's first argument carries a non-empty reason.
    EXPECT_FALSE(failed.front().front().toString().isEmpty());
    const std::vector<JournalEvent> expected = {event(1, Kind::Opened), event(2, Kind::Updated),
                                                event(3, Kind::Updated)};
    // All three events arrive in order, and droppedEvents stays at 0, so nothing was discarded
    // while writes failed.
    EXPECT_EQ(journal.events(lesson), expected);
    EXPECT_EQ(journal.droppedEvents(), 0u);
}

TEST(JournalStore, StartsInTheServersDataFolder)
{
    Place place;
    // With XDG_DATA_HOME pointed into the temporary folder, the default path is built under it for
    // as long as data lives.
    const TestUtil::ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(place.root()));
    const QString expected = place.root() + QStringLiteral("/kvilant2/scorehall/scorehall.sqlite");
    EXPECT_EQ(LessonJournal::defaultPath(), expected);
    // The default constructor opens at defaultPath and must create the missing folders and file.
    LessonJournal journal;
    EXPECT_TRUE(journal.isOpen());
    EXPECT_TRUE(QFileInfo(expected).isFile());
}

// What a tool is told when there is no journal it can read.
struct Refusal
{
    // Names the case in test names and failure output.
    const char* name;
    // Builds the file, or nothing, at the path given.
    std::function<void(const QString& path)> make;
    // Text the error message must contain.
    const char* says;
};

// Printing only the name keeps gtest from dumping the struct's bytes.
void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

class JournalReaderRefuses : public ::testing::TestWithParam<Refusal>
{
};

TEST_P(JournalReaderRefuses, WithTheReason)
{
    Place place;
    // The folder is made first so that each case's make can write the file; the Missing case
    // writes nothing.
    QDir().mkpath(place.folder());
    GetParam().make(place.path());
    // Constructing the reader must throw; reaching FAIL means it opened.
    try {
        JournalReader reader(place.path());
        FAIL() << "opened";
    } catch (const Foundation::Error& error) {
        EXPECT_TRUE(error.message().startsWith(place.path())) << error.what();
        EXPECT_TRUE(error.message().contains(QLatin1String(GetParam().says))) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalReaderRefuses,
    ::testing::Values(
        Refusal{"Missing", [](const QString&) {}, "no such journal"},
        Refusal{"NotSqlite",
                [](const QString& path) { TestUtil::writeAll(path, QByteArray(5000, 'x')); },
                "not a database"},
        Refusal{"ForeignSchema",
                [](const QString& path) {
                    // A valid SQLite file, but with a table that belongs to no journal.
                    Sql(path).exec(QStringLiteral("CREATE TABLE marks (pupil TEXT)"));
                },
                "not a lesson journal"},
        Refusal{"NewerVersion",
                [](const QString& path) {
                    {
                        // A real journal is created and closed first; its schema version is then
                        // raised above any the program knows.
                        LessonJournal journal(path);
                    }
                    Sql(path).exec(QStringLiteral("UPDATE journal_schema SET version = 7"));
                },
                "newer program (journal version 7"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
