/*
 * Runs kv2tool play as a child process on a temporary station folder with scripted answers. It
 * checks what play prints, the lines it appends to STAT_KV2.TXT and, under PlayReport, the
 * messages kv2tool serve receives from it. Before each test the fixture writes the question file,
 * topic list and Kvilant2.ini in CP1251 with CRLF line ends. Tests that need other options call
 * config before playing, and statLines reads back the header and one '|'-separated line per work.
 */
#include "TestUtil.h"
#include "statistics/Loopback.h"

#include <foundation/Codec.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using TestUtil::readAll;
using TestUtil::u8;
using TestUtil::writeAll;

namespace {

// A station folder with one topic of three questions, each with the right
// variant first, and a configuration that keeps the order fixed.
class Play : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each question is a '?' line with its number, then its text, then one line per variant:
        // '+' marks the right one and '-' a wrong one. The review prints these back as [+] and
        // [-].
        writeAll(path("MATH.QST"),
                 Foundation::Codec::toCp1251(u8("?1\r\nДва плюс два?\r\n+4\r\n-5\r\n-3\r\n"
                                                "?2\r\nТри плюс три?\r\n+6\r\n-7\r\n"
                                                "?3\r\nПять минус один?\r\n+4\r\n-1\r\n")));
        writeAll(path("WHOISWHO.INI"),
                 Foundation::Codec::toCp1251(u8("[Files]\r\nMATH.QST=Арифметика\r\n")));
        // Every test starts from this ini. config rewrites the whole file, so a later call
        // replaces these extra options instead of adding to them.
        config("");
        // The station's built-in Russian texts: a Russian locale finds no
        // language file, where an English one would find the shipped one.
        m_env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        m_env.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    }

    void config(const char* extra)
    {
        // UsePath is the temporary folder with a trailing slash, in the local 8-bit file name
        // encoding. EXTRA is appended last, so its lines fall in the [Options] section.
        writeAll(path("Kvilant2.ini"), "[Options]\r\nMixQst=0\r\nMixAns=0\r\nUsePath=" +
                                           QFile::encodeName(m_dir.path()) + "/\r\n" + extra);
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // m_processes owns the process, so start can return at once and several plays can run together
    // until the fixture ends. m_env is inserted after the computer name, so its entries override
    // the system's. Every play uses seed 1, the lowercase name math.qst, and then m_extraArgs.
    QProcess* start(const QString& answers, const QString& pupil = u8("Иванов Пётр"))
    {
        auto* p = new QProcess;
        m_processes.emplace_back(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVILANT_COMPUTER_NAME"), QStringLiteral("PC12"));
        env.insert(m_env);
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(KV2TOOL),
                 QStringList{QStringLiteral("play"), m_dir.path(), QStringLiteral("--pupil"), pupil,
                             QStringLiteral("--topics"), QStringLiteral("math.qst"),
                             QStringLiteral("--seed"), QStringLiteral("1"),
                             QStringLiteral("--answers"), answers} +
                     m_extraArgs);
        return p;
    }

    struct Run
    {
        int status;
        QString out;
    };
    // Waits up to a minute, then takes the exit code and standard output. Standard error is left
    // unread.
    Run play(const QString& answers)
    {
        QProcess* p = start(answers);
        p->waitForFinished(60000);
        return {p->exitCode(), QString::fromUtf8(p->readAllStandardOutput())};
    }

    QStringList statLines() const
    {
        // Decodes the file from CP1251 and splits it on CRLF, dropping empty pieces. One play
        // gives two lines (the header and its work), and three plays give four.
        return Foundation::Codec::fromCp1251(readAll(path("STAT_KV2.TXT")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QProcessEnvironment m_env; // added to the environment of the plays
    QStringList m_extraArgs;   // added to the arguments of the plays
};

TEST_F(Play, ReviewedWorkPrintsEveryCheckedAnswerAndTheSummary)
{
    // Each ';' item answers one question: R picks the right variant, a number picks the variant at
    // that position, and '+' joins several. Here question 2 gets 7, marked [X], for 0 points;
    // question 3 gets 4 and 1, also for 0 points.
    const Run run = play(QStringLiteral("R;2;1+2"));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith(u8("\n\nВопрос № 1\nДва плюс два? \n\nВарианты ответов:\n"
                                      "[+] [V] 4\n[-] [ ] 5\n[-] [ ] 3\n\nПолучено баллов: 1\n")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(u8("[+] [ ] 6\n[-] [X] 7\n\nПолучено баллов: 0\n")));
    EXPECT_TRUE(run.out.contains(u8("[+] [V] 4\n[-] [X] 1\n\nПолучено баллов: 0")));
    EXPECT_TRUE(
        run.out.contains(u8("Иванов Пётр!\n\nВы прошли  Тренажёр по теме:\n    Арифметика")));
    // Printed text uses bare line feeds, while the Details of a reported answer below keep CRLF.
    EXPECT_FALSE(run.out.contains(u8("\r")));
    const QStringList lines = statLines();
    ASSERT_EQ(lines.size(), 2);
    const QStringList fields = lines[1].split(u'|');
    // Field 1 is the mode letter padded to five characters. Field 3 holds 3 here and 2 after
    // R;R;ESC below. Field 14 is the topic name from WHOISWHO.INI, not the file name.
    EXPECT_EQ(fields[1], u8("Т    "));
    EXPECT_EQ(fields[3], QStringLiteral("  3"));
    EXPECT_EQ(fields[12].trimmed(), QStringLiteral("PC12"));
    EXPECT_EQ(fields[14], u8("Арифметика"));
    // The source was compiled beside itself with its log.
    EXPECT_TRUE(QFile::exists(path("MATH.qsz")));
    EXPECT_TRUE(QFile::exists(path("MATH.log")));
}

// The C and POSIX locales, and none at all, mean the built-in texts; the
// shipped English file serves English locales only. Each case is the
// environment's locale variables (all others removed) with the statistics
// header's start and the mode letter it gives.
struct LocaleCase
{
    const char* name;
    QStringList variables; // NAME=VALUE
    const char* header;
    const char* mode;
};

void PrintTo(const LocaleCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlayUnderLocale : public Play, public ::testing::WithParamInterface<LocaleCase>
{
};

TEST_P(PlayUnderLocale, ChoosesTheStatisticsTexts)
{
    // Removes LANG, LANGUAGE and every LC_ variable so that only the case's variables decide; this
    // environment does not take m_env. section splits at the first '=', so a value that contains
    // '=' stays whole.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys()) {
        if (name == u"LANG" || name == u"LANGUAGE" || name.startsWith(QLatin1String("LC_")))
            env.remove(name);
    }
    for (const QString& variable : GetParam().variables)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    env.insert(QStringLiteral("KVILANT_COMPUTER_NAME"), QStringLiteral("PC12"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KV2TOOL),
            {QStringLiteral("play"), m_dir.path(), QStringLiteral("--pupil"), u8("Иванов Пётр"),
             QStringLiteral("--topics"), QStringLiteral("MATH.QST"), QStringLiteral("--answers"),
             QStringLiteral("R;R;R")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = statLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u8(GetParam().header))) << lines[0].toStdString();
    EXPECT_EQ(lines[1].split(u'|').value(1).trimmed(), u8(GetParam().mode));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, PlayUnderLocale,
    ::testing::Values(LocaleCase{"CUtf8", {QStringLiteral("LANG=C.UTF-8")}, "Фамилия и Имя", "Т"},
                      LocaleCase{"Posix", {QStringLiteral("LC_ALL=POSIX")}, "Фамилия и Имя", "Т"},
                      LocaleCase{"Unset", {}, "Фамилия и Имя", "Т"},
                      LocaleCase{
                          "English", {QStringLiteral("LANG=en_US.UTF-8")}, "Pupil's name", "T"}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return info.param.name; });

TEST_F(Play, EscDuringAReviewCountsThatQuestion)
{
    // ESC as the third item ends the work after two questions. The line still has 15 fields, and
    // the mode field stays five wide with '!' after the letter.
    const Run run = play(QStringLiteral("R;R;ESC"));
    EXPECT_EQ(run.status, 0);
    const QStringList fields = statLines().value(1).split(u'|');
    ASSERT_EQ(fields.size(), 15);
    EXPECT_EQ(fields[1], u8("Т!   "));
    EXPECT_EQ(fields[3], QStringLiteral("  2"));
    EXPECT_EQ(fields[6], QStringLiteral("5 "));
}

TEST_F(Play, EscInPlaceOfAnAnswerAndScriptsThatRunOut)
{
    // Rewriting the ini here turns the review off for all three plays of this test.
    config("ShowRightAnswers=0\r\n");
    EXPECT_EQ(play(QStringLiteral("R;ESC")).status, 0);
    EXPECT_EQ(statLines().value(1).split(u'|').value(3), QStringLiteral("  1"));
    // Items that run out answer with nothing; extra ones are ignored.
    const Run shortScript = play(QStringLiteral("R"));
    // With one item for three questions, questions 2 and 3 get nothing and print 0 points each,
    // hence the count of two.
    EXPECT_EQ(shortScript.out.count(u8("Получено баллов: 0\n")), 2);
    EXPECT_EQ(play(QStringLiteral("R;R;R;R;R")).status, 0);
    const QStringList lines = statLines();
    // Three plays append three lines after the header. The last play, with two items to spare,
    // still shows 3 in field 3.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3].split(u'|').value(3), QStringLiteral("  3"));
    EXPECT_TRUE(lines[3].split(u'|').value(2).startsWith(QStringLiteral("  3")));
}

TEST_F(Play, UnwritableStatisticsFolderFailsAfterRetrying)
{
    // Points the statistics at a folder that does not exist. The run must end with status 1 and
    // name the file it could not write.
    writeAll(path("Kvilant2.ini"), "[Options]\r\nUsePath=/nonexistent/folder/\r\n");
    QProcess* p = start(QStringLiteral("R;R;R"));
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(p->readAllStandardError()).contains(QStringLiteral("STAT_KV2.TXT")));
}

TEST_F(Play, BadArgumentsAreRefused)
{
    // The cases are: missing pupil and topics, a topic file absent from the folder, and an answer
    // item that is no variant number. Each must exit with 1 before any statistics line is written.
    for (const QStringList& args :
         {QStringList{QStringLiteral("play"), m_dir.path()},
          QStringList{QStringLiteral("play"), m_dir.path(), QStringLiteral("--pupil"),
                      QStringLiteral("A"), QStringLiteral("--topics"), QStringLiteral("NONE.QST")},
          QStringList{QStringLiteral("play"), m_dir.path(), QStringLiteral("--pupil"),
                      QStringLiteral("A"), QStringLiteral("--topics"), QStringLiteral("MATH.QST"),
                      QStringLiteral("--answers"), QStringLiteral("1+x")}}) {
        QProcess p;
        p.start(QStringLiteral(KV2TOOL), args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 1) << args.join(u' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("STAT_KV2.TXT")));
}

TEST_F(Play, StationsAppendingAtOnceLoseAndInterleaveNothing)
{
    constexpr int Stations = 8;
    // Compile once first so the stations only read the compiled file.
    ASSERT_EQ(play(QStringLiteral("R;R;R")).status, 0);
    for (int i = 0; i < Stations; ++i)
        start(QStringLiteral("R;W;R"), QStringLiteral("Pupil Number%1").arg(i));
    for (auto& p : m_processes) {
        // The first play has already finished, and waitForFinished on a process that is not
        // running returns false, so only running processes are waited for.
        if (p->state() != QProcess::NotRunning) {
            ASSERT_TRUE(p->waitForFinished(60000));
        }
        EXPECT_EQ(p->exitCode(), 0);
    }
    const QStringList lines = statLines();
    ASSERT_EQ(lines.size(), 1 + 1 + Stations);
    std::set<QString> pupils;
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'|');
        // A line mixed with another's would not split into exactly 15 fields. The set of names
        // then shows that all eight stations wrote their own line.
        ASSERT_EQ(fields.size(), 15) << lines[i].toStdString();
        EXPECT_EQ(fields[14], u8("Арифметика"));
        pupils.insert(fields[0].trimmed());
    }
    EXPECT_EQ(pupils.size(), size_t(Stations));
}

// kv2tool serve on this test's own ports hears a work that kv2tool play
// reports live, as it hears a station, under a locale with a decimal comma.
class PlayReport : public Play
{
protected:
    void SetUp() override
    {
        Play::SetUp();
        // Called before report starts any process. --report goes to every play launched through
        // start.
        Loopback::useOwnPorts();
        m_extraArgs = {QStringLiteral("--report")};
    }

    // Plays ANSWERS while serve takes COUNT messages; the messages serve
    // printed, the discovery request left out.
    QList<QJsonObject> report(const QString& answers, int count)
    {
        QProcess serve;
        // With COUNT 5, serve takes the four messages of a work plus one TSMIdentify, which is
        // dropped below.
        serve.start(QStringLiteral(KV2TOOL),
                    {QStringLiteral("serve"), QStringLiteral("--count"), QString::number(count),
                     QStringLiteral("--seconds"), QStringLiteral("30")});
        QByteArray status;
        // Play starts only after serve has written "serving at" on standard error, so no message
        // goes out before serve listens. The text is gathered across reads because it may arrive
        // in pieces.
        EXPECT_TRUE(Loopback::waitUntil([&] {
            serve.waitForReadyRead(10);
            status += serve.readAllStandardError();
            return status.contains("serving at");
        }));
        QProcess* play = start(answers);
        EXPECT_TRUE(play->waitForFinished(60000));
        EXPECT_EQ(play->exitCode(), 0) << play->readAllStandardError().toStdString();
        EXPECT_TRUE(serve.waitForFinished(60000));
        QList<QJsonObject> messages;
        for (const QByteArray& line : serve.readAllStandardOutput().trimmed().split('\n')) {
            const QJsonObject message = QJsonDocument::fromJson(line).object();
            if (message.value(QStringLiteral("class")) != QStringLiteral("TSMIdentify"))
                messages.append(message);
        }
        return messages;
    }

    static QStringList values(const QList<QJsonObject>& messages, const char* field)
    {
        QStringList out;
        // Values go through QVariant to text, so numbers compare as strings: 0.5 as "0.5" and 1 as
        // "1".
        for (const QJsonObject& m : messages)
            out.append(m.value(QLatin1String(field)).toVariant().toString());
        return out;
    }
};

TEST_F(PlayReport, BrokenOffWorkIsReportedAnswerByAnswer)
{
    // Question 1 with the right and a wrong variant: half a point.
    const QList<QJsonObject> messages = report(QStringLiteral("1+2;R;ESC"), 5);
    ASSERT_EQ(values(messages, "class"),
              (QStringList{QStringLiteral("TSMSessionInit"), QStringLiteral("TSMSessionUpdate"),
                           QStringLiteral("TSMSessionUpdate"), QStringLiteral("TSMSessionDone")}));
    const QJsonObject& init = messages[0];
    EXPECT_EQ(init.value(QStringLiteral("PupilName")).toString(), u8("Иванов Пётр"));
    EXPECT_EQ(init.value(QStringLiteral("Mode")).toString(), QStringLiteral("T"));
    EXPECT_EQ(init.value(QStringLiteral("Topics")).toString(), u8("Арифметика"));
    EXPECT_EQ(init.value(QStringLiteral("ComputerName")).toString(), QStringLiteral("PC12"));
    EXPECT_EQ(init.value(QStringLiteral("UserName")).toString(), QStringLiteral("teacher"));
    const QString id = init.value(QStringLiteral("SessionId")).toVariant().toString();
    EXPECT_NE(id, QStringLiteral("0"));
    EXPECT_EQ(values(messages, "SessionId"), QStringList(4, id));

    // Points and MaxPoints run on from question to question: 0.5 then 1.5, out of 1 then 2. Under
    // the ru_RU locale, Details shows 0,5 with a comma while Points stays 0.5.
    EXPECT_EQ(values(messages.mid(1, 2), "QuestionNo"),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(values(messages.mid(1, 2), "Points"),
              (QStringList{QStringLiteral("0.5"), QStringLiteral("1.5")}));
    EXPECT_EQ(values(messages.mid(1, 2), "MaxPoints"),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(values(messages.mid(1, 2), "SchoolMark"),
              (QStringList{QStringLiteral("3-"), QStringLiteral("4-")}));
    EXPECT_EQ(messages[1].value(QStringLiteral("Details")).toString(),
              u8("\r\n\r\nВопрос № 1\r\nДва плюс два? \r\n\r\nВарианты ответов:\r\n"
                 "[+] [V] 4\r\n[-] [X] 5\r\n[-] [ ] 3\r\n\r\nПолучено баллов: 0,5"));
    EXPECT_TRUE(messages[2]
                    .value(QStringLiteral("Details"))
                    .toString()
                    .endsWith(u8("[+] [V] 6\r\n[-] [ ] 7\r\n\r\nПолучено баллов: 1")));
    EXPECT_EQ(messages[3].value(QStringLiteral("State")).toInt(), 2);
}

TEST_F(PlayReport, CompletedControlWorkEndsWithStateOne)
{
    // Mode=1 gives the letter K, and QstLimit=2 stops the work after two questions, so R;W
    // completes it with marks 5 then 3- and State 1.
    config("Mode=1\r\nQstLimit=2\r\nShowRightAnswers=0\r\n");
    const QList<QJsonObject> messages = report(QStringLiteral("R;W"), 5);
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(messages[0].value(QStringLiteral("Mode")).toString(), QStringLiteral("K"));
    EXPECT_EQ(values(messages.mid(1, 2), "SchoolMark"),
              (QStringList{QStringLiteral("5"), QStringLiteral("3-")}));
    EXPECT_EQ(messages[3].value(QStringLiteral("class")).toString(),
              QStringLiteral("TSMSessionDone"));
    EXPECT_EQ(messages[3].value(QStringLiteral("State")).toInt(), 1);
    EXPECT_EQ(values(messages, "SessionId").mid(1),
              QStringList(3, values(messages, "SessionId")[0]));
}

} // namespace
