// A server endpoint with its lesson journal, destroyed and made again while
// stations report to it through kv2tool play: the table comes back cell for
// cell, and a work still running reports on to its old row.
#include "PlayStation.h"
#include "statistics/Loopback.h"

#include <server/journal/LessonJournal.h>
#include <server/journal/LessonKeeper.h>
#include <server/model/SessionTableModel.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Server::LessonJournal;
using Server::LessonKeeper;
using Server::SessionTableModel;

// A live server: the endpoint, its journal, the keeper between them and the
// table over its sessions.
struct LiveServer
{
    // Members are built in declaration order (endpoint, journal, keeper, table), so the keeper can
    // take the endpoint and the journal, and the table the endpoint's book.
    explicit LiveServer(const QString& journalPath)
        : journal(journalPath), keeper(endpoint, journal), table(endpoint.book())
    {}
    // The table is detached in the destructor body, which runs before any member is destroyed.
    ~LiveServer() { table.detach(); }

    // The session of PUPIL, nullptr while there is none.
    const Statistics::TSession* work(const QString& pupil) const
    {
        // A linear search by pupil name that returns the first matching row.
        for (int r = 0; r < table.rowCount(); ++r)
            if (table.session(r)->PupilName == pupil)
                return table.session(r);
        return nullptr;
    }

    // Every row's cells, in the table's order (by pupil).
    QList<QStringList> cells() const
    {
        // Each row holds the displayed text of every column plus the session's State and its
        // Details joined by '|', so the comparison also covers what the columns don't show.
        QList<QStringList> rows;
        for (int r = 0; r < table.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < table.columnCount(); ++c)
                row << table.data(table.index(r, c)).toString();
            row << QString::number(table.session(r)->State)
                << table.session(r)->Details.join(u'|');
            rows << row;
        }
        return rows;
    }

    Statistics::TScorehaller endpoint;
    LessonJournal journal;
    LessonKeeper keeper;
    SessionTableModel table;
};

class LessonRestart : public ::testing::Test
{
protected:
    // An ASSERT in SetUp stops the test if either temporary folder could not be made.
    void SetUp() override
    {
        Loopback::useOwnPorts();
        Statistics::registerStatisticsClasses();
        ASSERT_TRUE(station.isValid() && data.isValid());
        TestUtil::writeArithmeticStation(station.path());
    }

    // Starts a work of PUPIL with answer SCRIPT from computer COMPUTER, a
    // station of its own on 127.0.0.N, so that each receives its replies.
    std::unique_ptr<QProcess> play(const QString& pupil, const QString& computer, int n,
                                   const QString& script)
    {
        auto process = std::make_unique<QProcess>();
        // Each station gets its own computer name and bind address, and the tool runs under a
        // Russian UTF-8 locale.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVILANT_COMPUTER_NAME"), computer);
        env.insert(QStringLiteral("KVILANT_BIND_ADDRESS"), QStringLiteral("127.0.0.%1").arg(n));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        process->setProcessEnvironment(env);
        // The tool plays a work with the given answer script; a WAIT step makes it pause until a
        // line arrives on its stdin, which the tests write later.
        process->start(QStringLiteral(KV2TOOL),
                       {QStringLiteral("play"), station.path(), QStringLiteral("--pupil"), pupil,
                        QStringLiteral("--topics"), QStringLiteral("MATH.QST"),
                        QStringLiteral("--answers"), script, QStringLiteral("--report")});
        return process;
    }

    // False on a 60-second timeout and also on a non-zero exit code.
    static bool finished(QProcess& process)
    {
        return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000) &&
               process.exitCode() == 0;
    }

    // The file does not exist until the first LiveServer creates it.
    QString journalPath() const { return data.filePath(QStringLiteral("scorehall.sqlite")); }

    QTemporaryDir station;
    QTemporaryDir data;
};

TEST_F(LessonRestart, TheTableComesBackAndARunningWorkReportsToItsRow)
{
    QList<QStringList> before;
    std::unique_ptr<QProcess> running;
    {
        // The server lives only in this block, so destroying it stands for a shutdown while one
        // work is still running.
        LiveServer server(journalPath());
        // The running process is held outside the block, so it outlives the first server.
        running = play(QStringLiteral("Васильева Анна"), QStringLiteral("PC03"), 13,
                       QStringLiteral("R;WAIT;W;R"));
        auto first = play(QStringLiteral("Иванов Пётр"), QStringLiteral("PC01"), 11,
                          QStringLiteral("R;W;R"));
        auto second = play(QStringLiteral("Петров Иван"), QStringLiteral("PC02"), 12,
                           QStringLiteral("W;W;R"));
        ASSERT_TRUE(finished(*first));
        ASSERT_TRUE(finished(*second));
        // Waits for the WAIT pause, which the tool announces with "waiting", or for the tool to
        // have stopped.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return running->readAllStandardOutput().contains("waiting") ||
                       running->state() != QProcess::Running;
            },
            30000));
        // The running work's first answer has reached the server.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Three rows and one detail for the paused work show that its first answer has
                // reached the server.
                const auto* anna = server.work(QStringLiteral("Васильева Анна"));
                return server.table.rowCount() == 3 && anna && anna->Details.size() == 1;
            },
            10000));
        // The table is snapshotted before shutdown so that it can be compared cell by cell after
        // the restart.
        before = server.cells();
        // The first server began a fresh lesson, so it resumed nothing.
        EXPECT_EQ(server.keeper.resumed().lesson, 0);
    }

    // A new server on the same file must resume the lesson with nothing refused and rebuild the
    // same table.
    LiveServer again(journalPath());
    EXPECT_EQ(again.keeper.resumed().refused, 0);
    EXPECT_NE(again.keeper.resumed().lesson, 0);
    EXPECT_EQ(again.cells(), before);

    // The newline ends the WAIT, and closing stdin lets the tool finish its script.
    running->write("\n");
    running->closeWriteChannel();
    ASSERT_TRUE(finished(*running));
    // The session is looked up in the new server's table, so the finished work's reports must land
    // in its old row.
    const Statistics::TSession& anna = *again.work(QStringLiteral("Васильева Анна"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return anna.State == 1; }, 10000));
    EXPECT_EQ(again.table.rowCount(), 3);
    // Three details with the row count unchanged means the answers given after the restart joined
    // the row rebuilt from the journal.
    EXPECT_EQ(anna.Details.size(), 3);
    EXPECT_EQ(anna.Points, 2);
}

TEST_F(LessonRestart, ClearingTheTableCarriesRunningWorksIntoTheNextLesson)
{
    std::unique_ptr<QProcess> running;
    qint64 firstLesson = 0;
    {
        LiveServer server(journalPath());
        // The lesson the first server began.
        firstLesson = server.journal.currentLesson();
        ASSERT_TRUE(finished(*play(QStringLiteral("Иванов Пётр"), QStringLiteral("PC01"), 11,
                                   QStringLiteral("R;W;R"))));
        running = play(QStringLiteral("Васильева Анна"), QStringLiteral("PC03"), 13,
                       QStringLiteral("R;WAIT;W;R"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Two sessions, one still running: the first finished and the second has at least
                // one answer in.
                return server.endpoint.Sessions().size() == 2 &&
                       server.endpoint.book().runningCount() == 1 &&
                       server.endpoint.Sessions()[0]->State == 1 &&
                       !server.endpoint.Sessions()[1]->Details.isEmpty();
            },
            30000));
        // Clearing keeps only the running work, here one, and moves it into a newly begun lesson.
        EXPECT_EQ(server.keeper.clearTable(), 1);
        EXPECT_EQ(server.table.rowCount(), 1);
        EXPECT_EQ(server.table.session(0)->PupilName, QStringLiteral("Васильева Анна"));
        EXPECT_NE(server.journal.currentLesson(), firstLesson);
    }

    // The new lesson is the one brought back, with the running work alone.
    LiveServer again(journalPath());
    // The reopened server resumes the new lesson, which holds the running work alone.
    ASSERT_EQ(again.table.rowCount(), 1);
    running->write("\n");
    running->closeWriteChannel();
    ASSERT_TRUE(finished(*running));
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.table.session(0)->State == 1; }, 10000));
    EXPECT_EQ(again.table.session(0)->Details.size(), 3);
    // Nothing was deleted: the first lesson keeps both works.
    bool bothKept = false;
    // The first lesson must still hold at least this many events, so clearing deleted nothing from
    // it.
    for (const Server::LessonInfo& lesson : again.journal.lessons())
        if (lesson.id == firstLesson)
            bothKept = lesson.eventCount >= 2 + 3 + 1 + 1;
    EXPECT_TRUE(bothKept);
}

} // namespace
