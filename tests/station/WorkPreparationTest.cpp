/*
 * Checks how a station prepares a work: which topic files are offered and under what titles, how
 * the work options are read from the configuration file, and how the recorder appends a pupil's
 * result line to the statistics file. The recorder tests drive a SessionHarness session through
 * prepare, StartWork and BreakOff, in that order. They then inspect the written file and the front
 * end's recorded summaries and questions.
 */
#include "SessionFixture.h"
#include "TestUtil.h"

#include <foundation/Codec.h>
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
    // Only the three .qst/.qsz files with an ordinary name are listed. ALGEBRA.QSZ is dropped
    // because its source ALGEBRA.QST is present, and extensions match whatever their case.
    for (const char* name :
         {"geometry.qst", "ALGEBRA.QST", "ALGEBRA.QSZ", "physics.QSZ", "notes.txt", ".hidden.qst"})
        writeAll(dir.filePath(QString::fromLatin1(name)), "x");
    // Keys of the [Files] section match file names regardless of case, and a quoted title loses
    // its quotes; a file without an entry is titled by its base name, as geometry shows.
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
    EXPECT_EQ(titles,
              (QStringList{u8("Алгебра, 7 класс"), QStringLiteral("geometry"), u8("Физика")}));
    // topicsText joins the titles with semicolons, in list order.
    EXPECT_EQ(topicsText(topics), u8("Алгебра, 7 класс;geometry;Физика"));
    EXPECT_TRUE(topics[0].isSource());
    // physics.QSZ is a compressed file, so it is not a source.
    EXPECT_FALSE(topics[2].isSource());
}

TEST(WorkOptionsTest, DefaultsAndTheHideOptionsOnlyWithTheirLimits)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Kvilant2.ini"));
    // An ini file that does not exist yet gives the defaults.
    const WorkOptions defaults = WorkOptions::read(Foundation::Configuration(ini));
    EXPECT_FALSE(defaults.ControlMode);
    EXPECT_TRUE(defaults.MixQst);
    EXPECT_TRUE(defaults.ShowRightAnswers);
    EXPECT_EQ(defaults.QstLimit, 5);
    EXPECT_EQ(defaults.Scorehall, QStringLiteral("."));

    // Hiding a time is honoured only when that time is limited: with no TimeLimit and
    // GlobalTimeLimit 0, both hide flags read false although they are set.
    writeAll(ini, "[Options]\r\nHideQstTime=1\r\nHideTotalTime=1\r\nGlobalTimeLimit=0\r\n");
    const WorkOptions noLimits = WorkOptions::read(Foundation::Configuration(ini));
    EXPECT_FALSE(noLimits.HideQstTime);
    EXPECT_FALSE(noLimits.HideTotalTime);

    // Numbers may be written in hex as $A or 0x10: GlobalTimeLimit $A is 10 minutes, read as 600
    // seconds, and QstLimit 0x10 is 16.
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

TEST(Recorder, WritesHeaderAndLineThenShowsTheSummary)
{
    QTemporaryDir dir;
    SessionHarness h(1);
    // The statistics folder is passed with its trailing slash; statisticsPath() then names the
    // file inside it.
    WorkRecorder recorder(h.session, h.frontEnd, h.language, dir.path() + u'/');
    h.session.PupilName = QStringLiteral("Ivanov Petr");
    h.session.prepare(1);
    h.session.StartWork();
    h.session.BreakOff();
    EXPECT_TRUE(recorder.lineWritten());
    const QList<QByteArray> lines = readAll(recorder.statisticsPath()).split('\n');
    // The three pieces are the header, the result line and the empty piece after the last line
    // break.
    ASSERT_EQ(lines.size(), 3);
    // Lines end in CR LF, so splitting on LF leaves the CR at the end of each line; the header is
    // stored in CP1251.
    EXPECT_EQ(lines[0], Foundation::Codec::toCp1251(
                            Foundation::defaultMessage(Foundation::Msg::rsStatFmtHdr)) +
                            '\r');
    EXPECT_TRUE(lines[1].startsWith("Ivanov Petr"));
    ASSERT_EQ(h.frontEnd.summaries.size(), 1);
    EXPECT_TRUE(h.frontEnd.summaries[0].startsWith(QStringLiteral("Ivanov Petr!\r\n")));
    // A successful write asks the pupil nothing.
    EXPECT_TRUE(h.frontEnd.questions.isEmpty());
}

TEST(Recorder, DecliningTheRetryLosesTheLineButEndsTheWork)
{
    SessionHarness h(1);
    // A folder that does not exist makes every write fail.
    WorkRecorder recorder(h.session, h.frontEnd, h.language, QStringLiteral("/no/such/folder/"));
    // The front end answers the retry question first yes, then no. That gives two failed attempts
    // and two questions before the line is given up.
    h.frontEnd.answers = {true, false};
    int finished = 0;
    h.session.OnWorkFinished = [&](int) { ++finished; };
    h.session.prepare(1);
    h.session.StartWork();
    h.session.BreakOff();
    EXPECT_FALSE(recorder.lineWritten());
    EXPECT_EQ(h.frontEnd.questions,
              QStringList(2, Foundation::defaultMessage(Foundation::Msg::rsStatWriteError)));
    EXPECT_TRUE(h.session.Finished());
    EXPECT_EQ(finished, 1);
    // The summary is still shown after the line is lost.
    EXPECT_EQ(h.frontEnd.summaries.size(), 1);
}

} // namespace
