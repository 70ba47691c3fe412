/*
 * Checks the engine pieces a station puts together around a pupil's work: listing topic files with
 * their titles, reading work options from the configuration, writing the result line through the
 * recorder, and a StationWork start that compiles the ticked sources and builds the session. The
 * recorder tests drive a SessionHarness session straight to BreakOff, then read the statistics
 * file or what the fake front end recorded. The StationWork tests share a fixture folder whose
 * topic list is read once in SetUp and then rewritten by each start, so the order of calls within
 * a test matters.
 */
#include "SessionFixture.h"
#include "TestUtil.h"

#include <foundation/Codec.h>
#include <foundation/Error.h>
#include <station/engine/StationWork.h>
#include <station/engine/StatisticsFile.h>
#include <station/engine/Topics.h>
#include <station/engine/WorkOptions.h>
#include <station/engine/WorkRecorder.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Station;
using TestUtil::readAll;
using TestUtil::u8;
using TestUtil::writeAll;

namespace {

TEST(Topics, SourcesByNameThenCompressedFilesWithoutTheirSources)
{
    QTemporaryDir dir;
    // ALGEBRA.QSZ gives no topic of its own because its source ALGEBRA.QST is present; notes.txt
    // and .hidden.qst give none at all.
    for (const char* name :
         {"geometry.qst", "ALGEBRA.QST", "ALGEBRA.QSZ", "physics.QSZ", "notes.txt", ".hidden.qst"})
        writeAll(dir.filePath(QString::fromLatin1(name)), "x");
    // Title keys match regardless of letter case (algebra.qst names ALGEBRA.QST, PHYSICS.QSZ names
    // physics.QSZ), and the quotes around a value are dropped. This file is UTF-8, while the
    // fixture below writes its titles file in CP1251.
    writeAll(dir.filePath(QStringLiteral("whoiswho.ini")),
             u8("[Files]\nalgebra.qst=Алгебра, 7 класс\nPHYSICS.QSZ=\"Физика\"\n").toUtf8());

    const QList<Topic> topics = listTopics(dir.path());
    QStringList names, titles;
    for (const Topic& t : topics) {
        names.append(t.FileName);
        titles.append(t.Title);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("ALGEBRA.QST"), QStringLiteral("geometry.qst"),
                                  QStringLiteral("physics.QSZ")}));
    // A topic with no entry in the titles file takes its file name without the extension as its
    // title, as geometry does.
    EXPECT_EQ(titles,
              (QStringList{u8("Алгебра, 7 класс"), QStringLiteral("geometry"), u8("Физика")}));
    // topicsText joins the titles with ';' in list order.
    EXPECT_EQ(topicsText(topics), u8("Алгебра, 7 класс;geometry;Физика"));
    EXPECT_TRUE(topics[0].isSource());
    EXPECT_FALSE(topics[2].isSource());
}

TEST(WorkOptionsTest, DefaultsAndTheHideOptionsOnlyWithTheirLimits)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Kvilant2.ini"));
    // A configuration file that does not exist yields the defaults.
    const WorkOptions defaults = WorkOptions::read(Foundation::Configuration(ini));
    EXPECT_FALSE(defaults.ControlMode);
    EXPECT_TRUE(defaults.MixQst);
    EXPECT_TRUE(defaults.ShowRightAnswers);
    EXPECT_EQ(defaults.QstLimit, 5);
    EXPECT_EQ(defaults.Scorehall, QStringLiteral("."));

    // Both hide options read as off here because neither countdown has a limit: GlobalTimeLimit is
    // 0 and TimeLimit is absent.
    writeAll(ini, "[Options]\r\nHideQstTime=1\r\nHideTotalTime=1\r\nGlobalTimeLimit=0\r\n");
    const WorkOptions noLimits = WorkOptions::read(Foundation::Configuration(ini));
    EXPECT_FALSE(noLimits.HideQstTime);
    EXPECT_FALSE(noLimits.HideTotalTime);

    // Numbers may be written in hexadecimal with a $ or 0x prefix. $A gives a work limit of 600,
    // sixty times its value; 0x10 gives 16; TimeLimit=20 is taken as written.
    writeAll(ini, "[Options]\r\nMode=1\r\nTimeLimit=20\r\nGlobalTimeLimit=$A\r\nHideQstTime=1\r\n"
                  "HideTotalTime=1\r\nQstLimit=0x10\r\nScorehall=TEACHER\r\n");
    const WorkOptions o = WorkOptions::read(Foundation::Configuration(ini));
    EXPECT_TRUE(o.ControlMode);
    EXPECT_EQ(o.QstTimeLimit, 20);
    EXPECT_EQ(o.WorkTimeLimit, 600);
    EXPECT_TRUE(o.HideQstTime);
    EXPECT_TRUE(o.HideTotalTime);
    EXPECT_EQ(o.QstLimit, 16);
    EXPECT_EQ(o.Scorehall, QStringLiteral("TEACHER"));
}

// The recorder reacts to the session's end by itself: BreakOff alone is enough for the line to be
// written and the summary shown.
TEST(Recorder, WritesHeaderAndLineThenShowsTheSummary)
{
    QTemporaryDir dir;
    SessionHarness h(1);
    WorkRecorder recorder(h.session, h.frontEnd, h.language, dir.path() + u'/');
    h.session.PupilName = QStringLiteral("Ivanov Petr");
    h.session.prepare(1);
    h.session.StartWork();
    h.session.BreakOff();
    EXPECT_TRUE(recorder.lineWritten());
    // Split on '\n', the file gives the header, the pupil's line and the empty text after the last
    // break; each kept line still ends in '\r'.
    const QList<QByteArray> lines = readAll(recorder.statisticsPath()).split('\n');
    ASSERT_EQ(lines.size(), 3);
    // A new file starts with the default text of rsStatFmtHdr in CP1251.
    EXPECT_EQ(lines[0], Foundation::Codec::toCp1251(
                            Foundation::defaultMessage(Foundation::Msg::rsStatFmtHdr)) +
                            '\r');
    EXPECT_TRUE(lines[1].startsWith("Ivanov Petr"));
    ASSERT_EQ(h.frontEnd.summaries.size(), 1);
    EXPECT_TRUE(h.frontEnd.summaries[0].startsWith(QStringLiteral("Ivanov Petr!\r\n")));
    // A write that succeeds asks no retry question.
    EXPECT_TRUE(h.frontEnd.questions.isEmpty());
}

TEST(Recorder, DecliningTheRetryLosesTheLineButEndsTheWork)
{
    SessionHarness h(1);
    // The statistics folder does not exist, so every write attempt fails.
    WorkRecorder recorder(h.session, h.frontEnd, h.language, QStringLiteral("/no/such/folder/"));
    // Yes to the first retry question makes one more failing attempt; No to the second gives up.
    h.frontEnd.answers = {true, false};
    int finished = 0;
    h.on(&TTestSession::OnWorkFinished, [&](int) { ++finished; });
    h.session.prepare(1);
    h.session.StartWork();
    h.session.BreakOff();
    EXPECT_FALSE(recorder.lineWritten());
    // Both questions show the default rsStatWriteError text.
    EXPECT_EQ(h.frontEnd.questions,
              QStringList(2, Foundation::defaultMessage(Foundation::Msg::rsStatWriteError)));
    // Losing the line does not keep the work open: the session still finishes, notifies once and
    // shows its summary.
    EXPECT_TRUE(h.session.Finished());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(h.frontEnd.summaries.size(), 1);
}

// A program folder with two test sources, one titled in the topic titles
// file, and a configuration that keeps the order fixed.
class StationWorkTest : public ::testing::Test
{
protected:
    // The titles file is in CP1251 here. Mode=1 turns control mode on, which together with
    // QstLimit=2 plans two questions. Scorehall supplies the server name in the reporter's
    // address.
    void SetUp() override
    {
        writeAll(path("ALGEBRA.QST"), "?1\r\nA1\r\n+1\r\n-2\r\n?2\r\nA2\r\n+1\r\n-2\r\n");
        writeAll(path("geometry.qst"), "?1\r\nG1\r\n+1\r\n-2\r\n");
        writeAll(path("WHOISWHO.INI"),
                 Foundation::Codec::toCp1251(u8("[Files]\r\nALGEBRA.QST=Алгебра\r\n")));
        writeAll(path("Kvilant2.ini"), "[Options]\r\nMixQst=0\r\nMixAns=0\r\nMode=1\r\n"
                                       "QstLimit=2\r\nScorehall=TEACHER\r\n");
        // The list is read once; each StationWork made by start() rewrites its entries as it
        // compiles.
        topics = listTopics(m_dir.path());
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Ticked holds indexes into topics, so both topics are taken. The pupil name keeps its leading
    // and doubled spaces to show that it is passed on unchanged.
    std::unique_ptr<StationWork> start()
    {
        const StationWork::Request request{
            .Folder = m_dir.path() + u'/',
            .StatisticsFolder = m_dir.path() + u'/',
            .PupilName = u8(" Иванов  Пётр"),
            .Ticked = {0, 1},
            .Seed = 1,
            .ReportLive = true,
        };
        // StationWork compiles and prepares the session in its constructor, so a compile failure
        // surfaces as an exception from this line.
        return std::make_unique<StationWork>(frontEnd, language, configuration, topics, request);
    }

    static QStringList questionTexts(const TTestSession& session)
    {
        QStringList texts;
        for (int i = 0; i < session.Questions.Count(); ++i)
            texts.append(session.Questions.GetQuestion(i)->Text.trimmed());
        return texts;
    }

    QTemporaryDir m_dir;
    FakeFrontEnd frontEnd;
    Foundation::TLanguage language{QStringLiteral("/nonexistent/Kvilant2")};
    Foundation::Configuration configuration{path("Kvilant2.ini")};
    QList<Topic> topics;
};

TEST_F(StationWorkTest, CompilesEachSourceOncePerRunAndPreparesTheWork)
{
    const auto work = start();
    // Compiling replaced each source entry with its .QSZ file and left a .log file beside the
    // source.
    EXPECT_EQ(topics[0].FileName, QStringLiteral("ALGEBRA.QSZ"));
    EXPECT_EQ(topics[1].FileName, QStringLiteral("geometry.QSZ"));
    EXPECT_TRUE(QFile::exists(path("ALGEBRA.log")));
    EXPECT_TRUE(QFile::exists(path("geometry.log")));
    TTestSession& session = work->session();
    // Questions follow the ticked order, topic by topic, because the configuration turns mixing
    // off.
    EXPECT_EQ(questionTexts(session),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("G1")}));
    EXPECT_EQ(session.TopicsText, u8("Алгебра;geometry"));
    EXPECT_EQ(session.PupilName, u8(" Иванов  Пётр")); // as typed
    EXPECT_TRUE(session.ControlMode);
    // Control mode takes the smaller of QstLimit (2) and the three questions.
    EXPECT_EQ(session.PlannedCount(), 2);
    ASSERT_NE(work->reporter(), nullptr);
    // ReportLive creates a reporter whose address is built from Scorehall.
    EXPECT_EQ(work->reporter()->serverAddress(),
              QStringLiteral("\\\\TEACHER\\mailslot\\kv2stat\\srvr"));
    EXPECT_EQ(work->reporter()->endpoint(), nullptr); // until the work starts

    // The next pupil of the run reads the compiled files: the sources are
    // not needed any more.
    ASSERT_TRUE(QFile::remove(path("ALGEBRA.QST")));
    ASSERT_TRUE(QFile::remove(path("geometry.qst")));
    // This start works only because topics now names the .QSZ files; with the same seed and
    // options it yields the same questions.
    const auto next = start();
    EXPECT_EQ(questionTexts(next->session()), questionTexts(session));
}

// The second topic's source is missing, so its compile throws after the first topic has already
// been compiled.
TEST_F(StationWorkTest, ACompileFailureEndsTheStartAndEarlierTopicsKeepTheirNewEntries)
{
    ASSERT_TRUE(QFile::remove(path("geometry.qst")));
    try {
        start();
        ADD_FAILURE() << "the Start went on";
    } catch (const Foundation::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("geometry.qst"))) << e.what();
    }
    // The first entry already points at ALGEBRA.QSZ, while the failed entry keeps its source name.
    EXPECT_EQ(topics[0].FileName, QStringLiteral("ALGEBRA.QSZ"));
    EXPECT_EQ(topics[1].FileName, QStringLiteral("geometry.qst"));
    // No statistics file is begun for a work that never started.
    EXPECT_FALSE(QFile::exists(path("STAT_KV2.TXT")));
}

} // namespace
