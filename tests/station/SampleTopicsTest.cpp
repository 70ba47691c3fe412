#include "TestUtil.h"

#include <station/engine/SampleTopics.h>
#include <station/engine/Topics.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Station;
using TestUtil::readAll;
using TestUtil::u8;
using TestUtil::writeAll;
using Outcome = SampleCopy::Outcome;

namespace {

// A package's samples folder (a test source with its title and a picture
// in a subfolder, all read-only as the package installs them) and an
// empty home for the program folder.
class SampleTopics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(samples(QStringLiteral("pics"))));
        writeAll(samples(QStringLiteral("DROBI.QST")), "?Question\r\n+Yes\r\n-No\r\n");
        writeAll(samples(QStringLiteral("WHOISWHO.INI")), "[Files]\r\nDROBI.QST=Drobi\r\n");
        writeAll(samples(QStringLiteral("pics/shapes.bmp")), "BM-picture");
        for (const char* name : {"DROBI.QST", "WHOISWHO.INI", "pics/shapes.bmp"})
            QFile::setPermissions(samples(QString::fromLatin1(name)),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    QString samples(const QString& name = {}) const { return m_samples.filePath(name); }
    QString home(const QString& name = {}) const { return m_home.filePath(name); }

private:
    QTemporaryDir m_samples;
    QTemporaryDir m_home;
};

TEST_F(SampleTopics, EmptyProgramFolderGetsTheSamplesItsUserCanEdit)
{
    const SampleCopy copy = copySampleTopics(samples(), home());
    EXPECT_EQ(copy.Result, Outcome::Copied) << copy.Error.toStdString();
    EXPECT_EQ(copy.Files, 3);
    EXPECT_EQ(readAll(home(QStringLiteral("pics/shapes.bmp"))), "BM-picture");
    const QList<Topic> topics = listTopics(home());
    ASSERT_EQ(topics.size(), 1);
    EXPECT_EQ(topics[0].Title, QStringLiteral("Drobi"));
    EXPECT_TRUE(QFile::permissions(home(QStringLiteral("DROBI.QST"))) & QFile::WriteOwner);
    // The next start finds topics and copies nothing again.
    EXPECT_EQ(copySampleTopics(samples(), home()).Result, Outcome::HadTopics);
}

TEST_F(SampleTopics, ProgramFolderThatIsMissingIsMade)
{
    const QString folder = home(QStringLiteral("share/kvilant2/"));
    EXPECT_EQ(copySampleTopics(samples(), folder).Result, Outcome::Copied);
    EXPECT_FALSE(listTopics(folder).isEmpty());
}

// Any topic of the user's own, source or compressed in any letter case,
// leaves the folder as it is.
TEST_F(SampleTopics, FolderWithTopicsIsUntouched)
{
    for (const char* own : {"MY.QST", "my.qsz"}) {
        QTemporaryDir folder;
        writeAll(folder.filePath(QString::fromLatin1(own)), "mine");
        EXPECT_EQ(copySampleTopics(samples(), folder.path()).Result, Outcome::HadTopics) << own;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QString::fromLatin1(own)});
    }
}

// Files without topics (the titles a teacher wrote, a picture) are kept as
// they are; only what is missing is added.
TEST_F(SampleTopics, NothingIsOverwritten)
{
    QDir().mkpath(home(QStringLiteral("pics")));
    writeAll(home(QStringLiteral("WHOISWHO.INI")),
             u8("[Files]\r\nDROBI.QST=Дроби 5 класс\r\n").toUtf8());
    writeAll(home(QStringLiteral("pics/shapes.bmp")), "mine");
    const SampleCopy copy = copySampleTopics(samples(), home());
    EXPECT_EQ(copy.Result, Outcome::Copied);
    EXPECT_EQ(copy.Files, 1);
    EXPECT_EQ(readAll(home(QStringLiteral("pics/shapes.bmp"))), "mine");
    EXPECT_EQ(listTopics(home()).value(0).Title, u8("Дроби 5 класс"));
}

TEST_F(SampleTopics, NoSamplesShippedLeavesTheFolderAlone)
{
    QTemporaryDir empty;
    for (const QString& from : {QString(), samples(QStringLiteral("missing")), empty.path(),
                                samples(QStringLiteral("pics"))}) {
        const SampleCopy copy = copySampleTopics(from, home());
        EXPECT_EQ(copy.Result, Outcome::NothingShipped) << from.toStdString();
        EXPECT_TRUE(QDir(home()).isEmpty());
    }
}

// Failures are told, not thrown, and what could be copied is there. (A
// file in the way stops even root, who may write anywhere else.)
TEST_F(SampleTopics, FolderThatCannotBeWrittenIsReported)
{
    writeAll(home(QStringLiteral("file")), "x");
    const SampleCopy none = copySampleTopics(samples(), home(QStringLiteral("file/kvilant2")));
    EXPECT_EQ(none.Result, Outcome::Failed);
    EXPECT_EQ(none.Files, 0);
    EXPECT_TRUE(none.Error.contains(QStringLiteral("file/kvilant2"))) << none.Error.toStdString();

    writeAll(home(QStringLiteral("pics")), "not a folder");
    const SampleCopy some = copySampleTopics(samples(), home());
    EXPECT_EQ(some.Result, Outcome::Failed);
    EXPECT_TRUE(some.Error.contains(QStringLiteral("pics"))) << some.Error.toStdString();
    EXPECT_EQ(some.Files, 2);
    EXPECT_EQ(readAll(home(QStringLiteral("pics"))), "not a folder");
    EXPECT_EQ(listTopics(home()).size(), 1);
}

} // namespace
