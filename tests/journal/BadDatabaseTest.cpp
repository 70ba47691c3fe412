#include "JournalFixture.h"
#include "TestUtil.h"

#include <foundation/Random.h>
#include <server/journal/LessonJournal.h>

#include <QFile>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Server;
using JournalFixture::event;
using JournalFixture::Place;
using JournalFixture::Sql;
using Kind = JournalEvent::Kind;
using Problem = LessonJournal::Problem;

namespace {

// A journal of a few lessons with enough events to span many pages.
void makeJournal(const QString& path)
{
    LessonJournal journal(path);
    for (int lesson = 0; lesson < 3; ++lesson) {
        journal.beginLesson(QStringLiteral("урок %1").arg(lesson));
        for (int n = 0; n < 100; ++n) {
            JournalEvent e = event(n, Kind::Updated);
            e.payload += QByteArray(1000, char('a' + n % 26));
            journal.record(e);
        }
    }
}

// What stands in the way while the journal opens.
enum class Hold
{
    Nothing,
    // The folder cannot be written (as an unprivileged user, even when the
    // tests run as root).
    ReadOnlyFolder,
    // Another program holds the database's write lock.
    AnotherWriter,
};

struct BadCase
{
    const char* name;
    std::function<void(const QString& path)> make;
    Hold hold;
    Problem problem;
};

// While it lives, the folder cannot be written by this process: its
// permissions say so, and a process running as root takes the effective
// user id of "nobody", for whom they hold.
class ReadOnlyFolder
{
public:
    ReadOnlyFolder(const QString& root, const QString& folder) : m_folder(QFile::encodeName(folder))
    {
        ::chmod(QFile::encodeName(root).constData(), 0755);
        ::chmod(m_folder.constData(), 0555);
        if (::geteuid() == 0)
            m_wasRoot = ::seteuid(Nobody) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_wasRoot && ::seteuid(0) != 0)
            ADD_FAILURE() << "could not take back the root user id";
        ::chmod(m_folder.constData(), 0755);
    }

private:
    static constexpr uid_t Nobody = 65534;
    QByteArray m_folder;
    bool m_wasRoot = false;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class JournalBadDatabase : public ::testing::TestWithParam<BadCase>
{
};

// The server starts whatever it finds: a bad file is kept aside exactly as
// it was and a fresh journal records the next lesson; where nothing can be
// kept, the journal is off, says why, and leaves the file alone.
TEST_P(JournalBadDatabase, StartsAndSaysWhy)
{
    const BadCase& bad = GetParam();
    Place place;
    QDir().mkpath(place.folder());
    bad.make(place.path());
    const QByteArray found = TestUtil::readAll(place.path());
    ASSERT_FALSE(found.isEmpty());
    const QByteArray log = TestUtil::readAll(place.path() + QStringLiteral("-wal"));

    LessonJournal::Opening opening;
    qint64 nextLesson = 0;
    {
        std::optional<ReadOnlyFolder> readOnly;
        std::optional<Sql> other;
        if (bad.hold == Hold::ReadOnlyFolder)
            readOnly.emplace(place.root(), place.folder());
        if (bad.hold == Hold::AnotherWriter) {
            other.emplace(place.path());
            other->exec(QStringLiteral("BEGIN IMMEDIATE"));
        }
        LessonJournal journal(place.path());
        opening = journal.opening();
        nextLesson = journal.beginLesson();
        journal.record(event(1, Kind::Opened));
        if (other)
            other->exec(QStringLiteral("ROLLBACK"));
    }

    EXPECT_EQ(opening.problem, bad.problem);
    EXPECT_FALSE(opening.reason.isEmpty());
    if (bad.hold != Hold::Nothing) {
        EXPECT_FALSE(opening.open);
        EXPECT_EQ(nextLesson, 0);
        EXPECT_TRUE(opening.keptAside.isEmpty());
        EXPECT_TRUE(TestUtil::readAll(place.path()) == found) << "the file is left alone";
        EXPECT_EQ(place.files().filter(QStringLiteral("-bad-")), QStringList());
        return;
    }
    ASSERT_TRUE(opening.open) << opening.reason.toStdString();
    EXPECT_TRUE(opening.reason.contains(opening.keptAside)) << opening.reason.toStdString();
    EXPECT_TRUE(opening.keptAside.contains(QStringLiteral("scorehall-bad-")));
    EXPECT_TRUE(opening.keptAside.endsWith(QStringLiteral(".sqlite")));
    EXPECT_TRUE(TestUtil::readAll(opening.keptAside) == found) << "kept as it was found";
    if (!log.isEmpty()) {
        EXPECT_TRUE(TestUtil::readAll(opening.keptAside + QStringLiteral("-wal")) == log)
            << "the log goes with its database";
    }

    LessonJournal again(place.path());
    EXPECT_EQ(again.opening().problem, Problem::None);
    const QList<LessonInfo> lessons = again.lessons();
    ASSERT_EQ(lessons.size(), 1);
    EXPECT_EQ(lessons[0].id, nextLesson);
    EXPECT_EQ(again.events(nextLesson), std::vector<JournalEvent>{event(1, Kind::Opened)});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalBadDatabase,
    ::testing::Values(
        BadCase{"RandomBytes",
                [](const QString& path) {
                    Foundation::Random random(7);
                    QByteArray bytes;
                    for (int i = 0; i < 8192; ++i)
                        bytes.append(char(random.below(256)));
                    TestUtil::writeAll(path, bytes);
                },
                Hold::Nothing, Problem::Damaged},
        BadCase{"SqliteOfAnotherSchema",
                [](const QString& path) {
                    Sql other(path);
                    other.exec(QStringLiteral("CREATE TABLE marks (pupil TEXT, mark INTEGER)"));
                    other.exec(QStringLiteral("INSERT INTO marks VALUES ('Иванов', 5)"));
                },
                Hold::Nothing, Problem::ForeignSchema},
        BadCase{"CutFile",
                [](const QString& path) {
                    makeJournal(path);
                    QFile file(path);
                    file.resize(file.size() / 2);
                },
                Hold::Nothing, Problem::Damaged},
        BadCase{"NewerVersion",
                [](const QString& path) {
                    makeJournal(path);
                    Sql(path).exec(QStringLiteral("UPDATE journal_schema SET version = 2"));
                },
                Hold::Nothing, Problem::NewerSchema},
        // As a newer program killed mid-write leaves it: the change is in
        // the log only, which must go aside with its database.
        BadCase{"NewerVersionInItsLog",
                [](const QString& path) {
                    makeJournal(path);
                    const QString crashed = path + QStringLiteral(".crashed");
                    {
                        Sql newer(path);
                        newer.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
                        newer.exec(QStringLiteral("UPDATE journal_schema SET version = 2"));
                        QFile::copy(path, crashed);
                        QFile::copy(path + QStringLiteral("-wal"),
                                    crashed + QStringLiteral("-wal"));
                    }
                    QFile::remove(path);
                    QFile::rename(crashed, path);
                    QFile::rename(crashed + QStringLiteral("-wal"), path + QStringLiteral("-wal"));
                },
                Hold::Nothing, Problem::NewerSchema},
        BadCase{"ReadOnlyFolder", makeJournal, Hold::ReadOnlyFolder, Problem::FolderUnwritable},
        BadCase{"InUseByAnotherWriter", makeJournal, Hold::AnotherWriter, Problem::Unavailable}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
