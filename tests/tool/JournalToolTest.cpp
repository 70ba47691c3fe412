// kv2tool journal and kv2tool analyse over journals written here by the
// server's own LessonJournal, their events carrying the records of real
// messages and the reports built by the station's report builder: the table
// as the server's model shows it, the lessons, the JSON forms, the item
// analysis pooled over lessons, the refusals with their exit statuses, and
// reading while the server holds the journal open for writing.
#include "TestUtil.h"
#include "ToolRun.h"
#include "server/AnswerFixture.h"

#include <foundation/ByteStream.h>
#include <server/journal/LessonJournal.h>
#include <server/model/SessionTableModel.h>
#include <statistics/SessionBook.h>
#include <statistics/StatMessages.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <optional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

using Server::JournalEvent;
using Server::LessonJournal;
using TestUtil::u8;

namespace {

const QString Topics = u8("Арифметика; География");

// One work as a station reports it: its answers (AnswerFixture lines), then
// its end when it has one (1 completed, 2 broken off).
struct Work
{
    std::uint32_t id;
    QString pupil;
    QStringList answers;
    std::optional<std::uint8_t> done;
};

QByteArray record(const Statistics::TStatMessage& message)
{
    Foundation::OutStream stream;
    message.SaveToStream(stream);
    return stream.data();
}

// Events a minute apart from 09:00 today, each from the work's computer.
class Events
{
public:
    JournalEvent next(JournalEvent::Kind kind, std::uint32_t id, QByteArray payload)
    {
        JournalEvent e;
        e.kind = kind;
        e.arrived = QDateTime(QDate::currentDate(), QTime(9, 0)).addSecs(60 * m_count++);
        e.computer = QStringLiteral("127.0.0.%1").arg(id % 200 + 1);
        e.sessionId = id;
        e.payload = std::move(payload);
        return e;
    }

    // The work's events in the order its station sends them.
    std::vector<JournalEvent> of(const Work& work)
    {
        Statistics::TSMSessionInit init;
        init.PupilName = work.pupil;
        init.Mode = QStringLiteral("K");
        init.ComputerName = QStringLiteral("PC%1").arg(work.id);
        init.UserName = QStringLiteral("pupil");
        init.Topics = Topics;
        init.Sender = QStringLiteral("\\\\PC%1\\mailslot\\kv2stat\\clnt").arg(work.id);
        std::vector<JournalEvent> out{next(JournalEvent::Kind::Opened, work.id, record(init))};
        double points = 0;
        for (qsizetype i = 0; i < work.answers.size(); ++i) {
            Statistics::TSMSessionUpdate update;
            update.SessionId = work.id;
            update.QuestionNo = std::uint32_t(i + 1);
            points += AnswerFixture::answer(work.answers[i]).QuestionPoints;
            update.Points = points;
            update.MaxPoints = double(i + 1);
            update.SchoolMark = points * 2 > double(i + 1) ? u8("хорошо") : u8("плохо");
            update.Details = AnswerFixture::details(work.answers[i], int(i) + 1);
            out.push_back(next(JournalEvent::Kind::Updated, work.id, record(update)));
        }
        if (work.done) {
            Statistics::TSMSessionDone done;
            done.SessionId = work.id;
            done.State = *work.done;
            out.push_back(next(JournalEvent::Kind::Done, work.id, record(done)));
        }
        return out;
    }

private:
    int m_count = 0;
};

// Lesson A: two works of one pupil (the same name, the second still
// running) and one broken off, then two events the server would refuse: a
// payload that is no message, and a report for a session never opened.
// Lesson B: two more works, one running. The question "2+2=?" is answered
// in all five works: right, right, wrong, right, wrong.
const std::vector<Work> LessonA = {
    {0x101, u8("Иванов Пётр"), {u8("2+2=?: +4* -5"), u8("Столица?: +Москва -Киев*")}, 1},
    {0x102, u8("Петрова Анна"), {u8("2+2=?: +4* -5"), u8("Столица?: +Москва* -Киев")}, 2},
    {0x103, u8("Иванов Пётр"), {u8("2+2=?: +4 -5*")}, std::nullopt},
};
// The same session ids as lesson A's: the lessons are apart all the same.
const std::vector<Work> LessonB = {
    {0x101, u8("Сидоров Иван"), {u8("2+2=?: +4* -5")}, 1},
    {0x102,
     u8("Орлова Мария"),
     {u8("2+2=?: +4 -5*"), u8("Столица?: +Москва* -Киев")},
     std::nullopt},
};

std::vector<JournalEvent> lessonEvents(const std::vector<Work>& works, Events& events,
                                       bool withRefused)
{
    std::vector<JournalEvent> out;
    for (const Work& work : works)
        for (JournalEvent& e : events.of(work))
            out.push_back(std::move(e));
    if (withRefused) {
        out.push_back(events.next(JournalEvent::Kind::Updated, 0x101, "not a message"));
        Statistics::TSMSessionUpdate stray;
        stray.Details = AnswerFixture::details(u8("2+2=?: +4* -5"));
        out.push_back(events.next(JournalEvent::Kind::Updated, 0x999, record(stray)));
    }
    return out;
}

// The table a server window shows of EVENTS replayed one by one into a
// book it watches: the header, then a line a row, cells joined by tabs.
QStringList liveTable(const std::vector<JournalEvent>& events)
{
    Statistics::SessionBook book;
    const Server::SessionTableModel model(book);
    for (const JournalEvent& e : events)
        book.replay(e);
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < Server::SessionTableModel::ColumnCount; ++c)
        cells << model.headerData(c, Qt::Horizontal).toString();
    lines << cells.join(u'\t');
    for (int r = 0; r < model.rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < Server::SessionTableModel::ColumnCount; ++c)
            cells << model.data(model.index(r, c)).toString();
        lines << cells.join(u'\t');
    }
    return lines;
}

void record(LessonJournal& journal, const std::vector<JournalEvent>& events)
{
    for (const JournalEvent& e : events)
        journal.record(e);
    journal.flush();
}

QJsonDocument json(const ToolRun& run)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " in " << run.out.toStdString();
    return document;
}

QStringList lines(const QString& text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// A journal of lesson A (ended) and lesson B (running), written and closed.
class JournalTool : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Statistics::registerStatisticsClasses(); }

    JournalTool()
    {
        Events events;
        m_a = lessonEvents(LessonA, events, true);
        m_b = lessonEvents(LessonB, events, false);
        LessonJournal journal(path(), 0);
        EXPECT_TRUE(journal.isOpen()) << journal.opening().reason.toStdString();
        m_idA = journal.beginLesson(u8("7А, дроби"));
        record(journal, m_a);
        m_idB = journal.beginLesson(u8("7Б"));
        record(journal, m_b);
        m_lessons = journal.lessons();
    }

    QString path() const { return m_dir.filePath(QStringLiteral("scorehall.sqlite")); }
    QString file(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
    std::vector<JournalEvent> m_a;
    std::vector<JournalEvent> m_b;
    qint64 m_idA = 0;
    qint64 m_idB = 0;
    QList<Server::LessonInfo> m_lessons;
};

TEST_F(JournalTool, PrintsALessonCellForCellAsTheServerTableShowsIt)
{
    const ToolRun latest = kv2tool({QStringLiteral("journal"), path()});
    EXPECT_EQ(latest.status, 0) << latest.err.toStdString();
    EXPECT_EQ(lines(latest.out), liveTable(m_b));
    EXPECT_TRUE(latest.err.isEmpty()) << latest.err.toStdString();

    const ToolRun a = kv2tool(
        {QStringLiteral("journal"), path(), QStringLiteral("--lesson"), QString::number(m_idA)});
    EXPECT_EQ(a.status, 0) << a.err.toStdString();
    const QStringList table = lines(a.out);
    EXPECT_EQ(table, liveTable(m_a));
    // By pupil, as the table starts: the same name twice in book order.
    ASSERT_EQ(table.size(), 4);
    EXPECT_TRUE(table[1].startsWith(u8("Иванов Пётр\tK\t1\t2\t")));
    EXPECT_TRUE(table[2].startsWith(u8("Иванов Пётр\tK\t0\t1\t")));
    EXPECT_TRUE(table[3].startsWith(u8("Петрова Анна\t")));
    // The refused events are told of, and the rest is shown all the same.
    EXPECT_EQ(lines(a.err),
              QStringList{
                  QStringLiteral("kv2tool journal: lesson %1: 2 of %2 events could not be replayed")
                      .arg(m_idA)
                      .arg(m_a.size())});
}

TEST_F(JournalTool, JsonKeysTheRowsByTheHeadersWithStateAndReports)
{
    const ToolRun run = kv2tool({QStringLiteral("journal"), path(), QStringLiteral("--lesson"),
                                 QString::number(m_idA), QStringLiteral("--json")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject root = json(run).object();
    const QJsonObject lesson = root[u"lesson"].toObject();
    EXPECT_EQ(lesson[u"id"].toInteger(), m_idA);
    EXPECT_EQ(lesson[u"title"].toString(), u8("7А, дроби"));
    EXPECT_EQ(lesson[u"events"].toInteger(), qint64(m_a.size()));
    EXPECT_EQ(QDateTime::fromString(lesson[u"start"].toString(), Qt::ISODateWithMs),
              m_lessons[0].start);
    EXPECT_EQ(QDateTime::fromString(lesson[u"end"].toString(), Qt::ISODateWithMs),
              m_lessons[0].end);
    EXPECT_EQ(root[u"refused"].toInt(), 2);

    const QJsonArray rows = root[u"rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    const QStringList table = liveTable(m_a);
    const QStringList headers = table[0].split(u'\t');
    struct Expected
    {
        int state;
        int reports;
    };
    const Expected expected[] = {{1, 2}, {0, 1}, {2, 2}};
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonObject row = rows[r].toObject();
        EXPECT_EQ(row.size(), headers.size() + 2);
        const QStringList cells = table[r + 1].split(u'\t');
        for (qsizetype c = 0; c < headers.size(); ++c)
            EXPECT_EQ(row[headers[c]].toString(), cells[c]) << r << ", " << c;
        EXPECT_EQ(row[u"state"].toInt(), expected[r].state) << r;
        EXPECT_EQ(row[u"reports"].toInt(), expected[r].reports) << r;
    }

    // The running lesson has no end.
    const QJsonObject b =
        json(kv2tool({QStringLiteral("journal"), path(), QStringLiteral("--json")})).object();
    EXPECT_EQ(b[u"lesson"][u"id"].toInteger(), m_idB);
    EXPECT_TRUE(b[u"lesson"][u"end"].isNull());
}

TEST_F(JournalTool, ListsTheLessons)
{
    const ToolRun text = kv2tool({QStringLiteral("journal"), path(), QStringLiteral("--lessons")});
    EXPECT_EQ(text.status, 0) << text.err.toStdString();
    const auto local = [](const QDateTime& t) {
        return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    ASSERT_EQ(m_lessons.size(), 2);
    EXPECT_EQ(lines(text.out), (QStringList{QStringLiteral("id\tstart\tend\ttitle\tevents"),
                                            QStringLiteral("%1\t%2\t%3\t%4\t%5")
                                                .arg(m_idA)
                                                .arg(local(m_lessons[0].start),
                                                     local(m_lessons[0].end), u8("7А, дроби"))
                                                .arg(m_a.size()),
                                            QStringLiteral("%1\t%2\t\t7Б\t%3")
                                                .arg(m_idB)
                                                .arg(local(m_lessons[1].start))
                                                .arg(m_b.size())}));

    const ToolRun run = kv2tool(
        {QStringLiteral("journal"), path(), QStringLiteral("--lessons"), QStringLiteral("--json")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonArray lessons = json(run).array();
    ASSERT_EQ(lessons.size(), 2);
    EXPECT_EQ(lessons[0][u"id"].toInteger(), m_idA);
    EXPECT_EQ(lessons[0][u"events"].toInteger(), qint64(m_a.size()));
    EXPECT_TRUE(lessons[0][u"end"].isString());
    EXPECT_EQ(lessons[1][u"title"].toString(), u8("7Б"));
    EXPECT_TRUE(lessons[1][u"end"].isNull());
}

// "2+2=?" in five works, three right: points 1 1 0 1 0 against the rest of
// each work 0 1 0 0 1 (means .6 and .4): products of the deviations sum to
// -0.2, squares to 1.2 each, r = -1/6. "Столица?" in three, two right. A
// tool that numbered the works by their row in each lesson's book would
// join the works of lesson B to those of lesson A, and their rest of the
// work, so the discrimination, would change.
const QStringList Pooled = {
    u8("Тема\tВопрос\tОтветов\tРешаемость, %\tВерно полностью, %\tДискриминация\tВариант\t"
       "Верный\tВыбрали, %"),
    Topics + u8("\t2+2=?\t5\t60\t60\t-0.17"),
    u8("\t\t\t\t\t\t4\t+\t60"),
    u8("\t\t\t\t\t\t5\t\t40"),
    Topics + u8("\tСтолица?\t3\t66.7\t66.7\t"),
    u8("\t\t\t\t\t\tКиев\t\t33.3"),
    u8("\t\t\t\t\t\tМосква\t+\t66.7"),
};

TEST_F(JournalTool, AnalysePoolsLessonsAsDifferentWorks)
{
    const QString ids = QStringLiteral("%1,%2").arg(m_idA).arg(m_idB);
    for (const QStringList& choice :
         {QStringList{QStringLiteral("--lesson"), ids},
          QStringList{QStringLiteral("--lesson"), QString::number(m_idA),
                      QStringLiteral("--lesson"), QString::number(m_idB)},
          QStringList{QStringLiteral("--all")}}) {
        SCOPED_TRACE(choice.join(u' ').toStdString());
        const ToolRun run = kv2tool(QStringList{QStringLiteral("analyse"), path()} + choice);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.split(u'\n'), Pooled + QStringList{QString()});
        EXPECT_TRUE(run.err.endsWith(
            QStringLiteral("kv2tool analyse: 2 lessons, 5 works, 8 reports, 0 unreadable\n")))
            << run.err.toStdString();
    }

    // The latest lesson alone: "2+2=?" right once in two.
    const ToolRun latest = kv2tool({QStringLiteral("analyse"), path(), QStringLiteral("--json")});
    EXPECT_EQ(latest.status, 0) << latest.err.toStdString();
    const QJsonObject root = json(latest).object();
    EXPECT_EQ(root[u"lessons"].toArray(), QJsonArray{m_idB});
    EXPECT_EQ(root[u"works"].toInt(), 2);
    EXPECT_EQ(root[u"reports"].toInt(), 3);
    EXPECT_EQ(root[u"unreadable"].toInt(), 0);
    const QJsonArray questions = root[u"questions"].toArray();
    ASSERT_EQ(questions.size(), 2);
    const QJsonObject sum = questions[0].toObject();
    EXPECT_EQ(sum[u"text"].toString(), QStringLiteral("2+2=?"));
    EXPECT_EQ(sum[u"topics"].toString(), Topics);
    EXPECT_EQ(sum[u"answered"].toInt(), 2);
    EXPECT_DOUBLE_EQ(sum[u"facility"].toDouble(), 50);
    EXPECT_DOUBLE_EQ(sum[u"whollyRight"].toDouble(), 50);
    EXPECT_TRUE(sum[u"discrimination"].isNull());
    const QJsonArray variants = sum[u"variants"].toArray();
    ASSERT_EQ(variants.size(), 2);
    EXPECT_EQ(variants[0][u"text"].toString(), QStringLiteral("4"));
    EXPECT_TRUE(variants[0][u"right"].toBool());
    EXPECT_EQ(variants[0][u"chosen"].toInt(), 1);
    EXPECT_DOUBLE_EQ(variants[1][u"share"].toDouble(), 50);
}

TEST_F(JournalTool, AnalyseCountsUnreadableReports)
{
    Events events;
    const Work work{0x301, u8("Кузнецов Олег"), {u8("2+2=?: +4* -5")}, 1};
    std::vector<JournalEvent> lesson = events.of(work);
    Statistics::TSMSessionUpdate garbled;
    garbled.QuestionNo = 2;
    garbled.Details = QStringLiteral("no report at all");
    lesson.insert(lesson.end() - 1,
                  events.next(JournalEvent::Kind::Updated, 0x301, record(garbled)));
    {
        LessonJournal journal(path(), 0);
        journal.beginLesson();
        record(journal, lesson);
    }
    const ToolRun run = kv2tool({QStringLiteral("analyse"), path(), QStringLiteral("--json")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject root = json(run).object();
    EXPECT_EQ(root[u"reports"].toInt(), 2);
    EXPECT_EQ(root[u"unreadable"].toInt(), 1);
    EXPECT_EQ(root[u"questions"][0][u"answered"].toInt(), 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("1 works, 2 reports, 1 unreadable")))
        << run.err.toStdString();
}

// The server goes on writing while the tool reads: each run sees what was
// committed before it, and the writer is never stopped by a reader.
TEST_F(JournalTool, ReadsWhileTheServerWrites)
{
    LessonJournal journal(path(), 0);
    ASSERT_TRUE(journal.isOpen());
    journal.continueLesson(m_idB);
    const auto rows = [this] {
        const ToolRun run = kv2tool({QStringLiteral("journal"), path(), QStringLiteral("--json")});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return json(run)[u"rows"].toArray().size();
    };
    EXPECT_EQ(rows(), 2);

    Events events;
    std::vector<JournalEvent> more =
        events.of({0x201, u8("Новиков Павел"), {u8("2+2=?: +4* -5")}, std::nullopt});
    record(journal, more);
    EXPECT_EQ(rows(), 3);

    record(journal, events.of({0x202, u8("Зайцева Ольга"), {}, std::nullopt}));
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(journal.droppedEvents(), 0u);
    EXPECT_EQ(journal.events(m_idB).size(), m_b.size() + more.size() + 1);
}

// A refusal: the arguments after "kv2tool", {db} standing for the journal
// and {dir} for its folder; the exit status, and a word the one line on
// standard error must hold.
struct Refusal
{
    const char* name;
    QStringList args;
    int status;
    const char* says;
};

void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

class Refusals : public JournalTool, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(Refusals, OneLineAndItsStatus)
{
    // Beside the journal: a file of random bytes, an empty file, a journal
    // of a newer program, and a journal without lessons.
    QByteArray noise(4096, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    TestUtil::writeAll(file("noise.sqlite"), noise);
    TestUtil::writeAll(file("empty.sqlite"), {});
    QFile::copy(path(), file("newer.sqlite"));
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        db.setDatabaseName(file("newer.sqlite"));
        ASSERT_TRUE(db.open());
        EXPECT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE journal_schema SET version = 99")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    {
        LessonJournal fresh(file("fresh.sqlite"), 0);
    }

    QStringList args;
    for (const QString& arg : GetParam().args)
        args << QString(arg)
                    .replace(QStringLiteral("{db}"), path())
                    .replace(QStringLiteral("{dir}"), m_dir.path());
    const ToolRun run = kv2tool(args);
    EXPECT_EQ(run.status, GetParam().status) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().says))) << run.err.toStdString();
}

QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u' ');
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(JournalTool, Refusals, ::testing::Values(
    Refusal{"MissingFile", words("journal {dir}/missing.sqlite"), 1, "missing.sqlite"},
    Refusal{"Folder", words("analyse {dir}"), 1, "no such journal"},
    Refusal{"RandomBytes", words("journal {dir}/noise.sqlite"), 1, "noise.sqlite"},
    Refusal{"EmptyFile", words("analyse {dir}/empty.sqlite"), 1, "not a lesson journal"},
    Refusal{"NewerProgram", words("journal {dir}/newer.sqlite --lessons"), 1, "newer program"},
    Refusal{"UnknownLesson", words("journal {db} --lesson 99"), 3, "no lesson 99"},
    Refusal{"UnknownLessonInList", words("analyse {db} --lesson 1,99"), 3, "no lesson 99"},
    Refusal{"NoLessons", words("journal {dir}/fresh.sqlite"), 3, "fresh.sqlite"},
    Refusal{"NoLessonsToAnalyse", words("analyse {dir}/fresh.sqlite --all"), 3, "no lessons"},
    Refusal{"BadLessonId", words("journal {db} --lesson x"), 2, "bad lesson id x"},
    Refusal{"ZeroLessonId", words("analyse {db} --lesson 1,0"), 2, "bad lesson id 0"},
    Refusal{"LessonWithoutId", words("journal {db} --lesson"), 2, "--lesson"},
    Refusal{"LessonAndLessons", words("journal {db} --lesson 1 --lessons"), 2, "--lessons"},
    Refusal{"LessonAndAll", words("analyse {db} --all --lesson 1"), 2, "--all"},
    Refusal{"UnknownOption", words("analyse {db} --bogus"), 2, "--bogus"},
    Refusal{"TwoFiles", words("journal {db} {db}"), 2, "unexpected argument"},
    Refusal{"NoFile", words("journal --json"), 2, "usage"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
