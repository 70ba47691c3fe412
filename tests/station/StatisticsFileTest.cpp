/*
 * Checks how result lines are appended to the shared statistics file. The tests cover the path
 * built from a folder text, a header written only into an empty file, texts converted to CP1251
 * with control characters blanked, a tail cut at a Ctrl-Z, and locking that lets several writers
 * append at once. append throws Foundation::Error on any failure, including a busy file.
 * appendWithRetry turns each failure into a call of its callback and tries again until it writes
 * or the callback returns false.
 */
#include "TestUtil.h"

#include <foundation/Codec.h>
#include <foundation/Error.h>
#include <station/engine/StatisticsFile.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Station;
using TestUtil::readAll;
using TestUtil::u8;
using TestUtil::writeAll;

namespace {

class StatisticsFileTest : public ::testing::Test
{
protected:
    // The folder is passed with its trailing '/', because pathIn appends the file name without
    // adding a separator.
    QString path() const { return StatisticsFile::pathIn(m_dir.path() + u'/'); }
    QTemporaryDir m_dir;
};

TEST_F(StatisticsFileTest, FirstWriteCreatesTheHeaderThenLinesAreAppended)
{
    EXPECT_TRUE(path().endsWith(QStringLiteral("/STAT_KV2.TXT")));
    StatisticsFile::append(path(), u8("Заголовок"), u8("Первая"));
    // A character with no CP1251 form, such as the check mark, is written as '?'.
    StatisticsFile::append(path(), u8("Заголовок"), u8("Вторая ✓"));
    EXPECT_EQ(readAll(path()),
              Foundation::Codec::toCp1251(u8("Заголовок\r\nПервая\r\nВторая ?\r\n")));
}

TEST_F(StatisticsFileTest, WindowsFolderTextUsesBackslashes)
{
    EXPECT_EQ(StatisticsFile::pathIn(QStringLiteral("\\srv\\stat\\")),
              QStringLiteral("/srv/stat/STAT_KV2.TXT"));
    // A folder text without its trailing separator is used unchanged.
    EXPECT_EQ(StatisticsFile::pathIn(QStringLiteral("/srv/stat")),
              QStringLiteral("/srv/statSTAT_KV2.TXT"));
}

TEST_F(StatisticsFileTest, CtrlZInTheLast128BytesCutsTheFile)
{
    const QByteArray body = "H\r\n" + QByteArray(200, 'a') + "\r\n";
    // The body is 205 bytes, so both Ctrl-Z bytes fall within the last 128. The file is cut at the
    // first of them, which drops "c" and the old line break, and the new line follows "b" with no
    // break inserted.
    writeAll(path(), body + "b\x1A"
                            "c\x1A\r\n");
    StatisticsFile::append(path(), QStringLiteral("H"), QStringLiteral("new"));
    EXPECT_EQ(readAll(path()), body + "bnew\r\n");

    // Further back than 128 bytes a Ctrl-Z is just a byte of the file.
    const QByteArray early = "H\r\n\x1A" + QByteArray(200, 'a') + "\r\n";
    // Here the Ctrl-Z sits at offset 3 of a 206-byte file, 203 bytes before the end, so nothing is
    // cut and the new line follows the old CRLF.
    writeAll(path(), early);
    StatisticsFile::append(path(), QStringLiteral("H"), QStringLiteral("new"));
    EXPECT_EQ(readAll(path()), early + "new\r\n");

    // A file cut down to nothing gets its header again.
    writeAll(path(), "\x1A");
    StatisticsFile::append(path(), QStringLiteral("H"), QStringLiteral("new"));
    EXPECT_EQ(readAll(path()), QByteArray("H\r\nnew\r\n"));
}

TEST_F(StatisticsFileTest, ControlCharactersOfTheTextsBecomeBlanks)
{
    // A Ctrl-Z from an old editor's topic title would cut the next station's
    // line, and a line break would split this one.
    const QString header = u8("Фамилия\tТема");
    // Tab, Ctrl-Z, CR, LF, DEL and \x01 each become one blank, in the header as well as in the
    // line; so CR LF leaves two blanks.
    StatisticsFile::append(path(), header, u8("Иванов\x1A|Алгебра\r\nГеометрия\x7F\x01|"));
    StatisticsFile::append(path(), header, QStringLiteral("next"));
    EXPECT_EQ(readAll(path()), Foundation::Codec::toCp1251(u8("Фамилия Тема\r\n"
                                                              "Иванов |Алгебра  Геометрия  |\r\n"
                                                              "next\r\n")));
}

TEST_F(StatisticsFileTest, FailuresAreErrorsAndTheRetryQuestionDecides)
{
    const QString missing = StatisticsFile::pathIn(m_dir.path() + QStringLiteral("/no/such/"));
    EXPECT_THROW(StatisticsFile::append(missing, QStringLiteral("H"), QStringLiteral("x")),
                 Foundation::Error);
    int asked = 0;
    // The callback runs after each failed attempt. ++asked < 3 allows two more attempts, so three
    // attempts fail, the callback is asked three times, and the result is false.
    EXPECT_FALSE(StatisticsFile::appendWithRetry(missing, QStringLiteral("H"), QStringLiteral("x"),
                                                 [&] { return ++asked < 3; }));
    EXPECT_EQ(asked, 3);
}

TEST_F(StatisticsFileTest, FileLockedByAnotherWriterIsBusyUntilReleased)
{
    writeAll(path(), "H\r\n");
    // An open-file-description lock conflicts with the writer's lock even
    // inside this one process, as another station's lock would.
    const int other = ::open(QFile::encodeName(path()).constData(), O_RDWR);
    ASSERT_GE(other, 0);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // l_start and l_len stay zero, so the lock covers the whole file.
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);

    int asked = 0;
    // Attempt one fails and asks (1). Attempt two fails and asks (2), which closes the other
    // descriptor and releases its lock. Attempt three writes.
    const bool written =
        StatisticsFile::appendWithRetry(path(), QStringLiteral("H"), QStringLiteral("line"), [&] {
            if (++asked == 2)
                ::close(other); // the other station finishes
            return true;
        });
    EXPECT_TRUE(written);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(readAll(path()), QByteArray("H\r\nline\r\n"));
}

TEST_F(StatisticsFileTest, LockOutlivesAnotherDescriptorOfTheFileClosing)
{
    writeAll(path(), "H\r\n");
    const QByteArray name = QFile::encodeName(path());
    // With classic per-process POSIX record locks, closing any descriptor of a file drops all of
    // the process's locks on it. The open and close below check that the lock held here survives
    // that.
    const StatisticsFile::LockedFile held(path());
    // Another part of the process opens and closes the same file.
    ::close(::open(name.constData(), O_RDONLY));

    const int other = ::open(name.constData(), O_RDWR);
    ASSERT_GE(other, 0);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // The lock is still held, so a competing write lock is refused with -1.
    EXPECT_EQ(::fcntl(other, F_OFD_SETLK, &lock), -1);
    ::close(other);
    // append does not wait for a busy file: it throws, and the file stays as it was.
    EXPECT_THROW(StatisticsFile::append(path(), QStringLiteral("H"), QStringLiteral("line")),
                 Foundation::Error);
    EXPECT_EQ(readAll(path()), QByteArray("H\r\n"));
}

// Four forked processes each append 40 lines of over 200 characters, retrying every millisecond
// while the file is busy. The checks afterwards show that every line arrived whole, exactly once,
// under a single header.
TEST_F(StatisticsFileTest, ProcessesAppendingAtOnceLoseAndInterleaveNothing)
{
    constexpr int Writers = 4;
    constexpr int LinesEach = 40;
    const QString file = path();
    Foundation::Codec::toCp1251(QStringLiteral("warm up the tables before forking"));
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child ends with _exit, so gtest's teardown and atexit handlers run only in the
        // parent.
        if (pid == 0) {
            for (int i = 0; i < LinesEach; ++i) {
                // Each line ends with 200 copies of its writer's own letter, so a line mixed with
                // another writer's bytes would fail the tail check below.
                const QString line = QStringLiteral("writer %1 line %2 ").arg(w).arg(i) +
                                     QString(200, QChar(u'a' + w));
                StatisticsFile::appendWithRetry(file, QStringLiteral("HEADER"), line, [] {
                    ::usleep(1000);
                    return true;
                });
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QList<QByteArray> lines = readAll(file).split('\n');
    ASSERT_EQ(lines.size(), 1 + Writers * LinesEach + 1); // header, lines, empty tail
    EXPECT_EQ(lines.front(), QByteArray("HEADER\r"));
    std::set<QByteArray> seen;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray& l = lines[i];
        ASSERT_TRUE(l.endsWith('\r'));
        // Index 7 is the writer digit that follows the seven characters of "writer ".
        const int w = l.at(7) - '0';
        EXPECT_TRUE(l.endsWith(QByteArray(200, char('a' + w)) + '\r')) << l.constData();
        seen.insert(l);
    }
    // 160 distinct lines means no line was lost or written twice.
    EXPECT_EQ(seen.size(), size_t(Writers * LinesEach));
}

} // namespace
