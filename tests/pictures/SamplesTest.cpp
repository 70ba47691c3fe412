/*
 * Compiles every sample topic as a station would, from a scratch copy of the samples folder that
 * is made the working directory, so that picture paths in the sources resolve against it. For each
 * topic it checks the compile count, a log holding only the time and total lines, a title entry in
 * the profile, and that the compiled file reads back whole with the same count. The picture class
 * names gathered over all topics must come to one bitmap, one JPEG and two metafiles.
 */
#include "TestUtil.h"

#include <foundation/Codec.h>
#include <foundation/Profile.h>
#include <questions/Compiler.h>
#include <questions/QuestionList.h>
#include <questions/pictures/Pictures.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Questions;

namespace {

// The sample topics compile without a fault, with their pictures, from a
// copy of the samples folder used as the working directory.
TEST(SampleTopics, CompileCleanlyWithTheirPicturesAndTitles)
{
    Pictures::registerPictureClasses();
    const QDir samples(QStringLiteral(KV2_SAMPLES));
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pics")));
    for (const QString& name : samples.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(samples.filePath(name), dir.filePath(name)));
    // Pictures from each folder matching "pics" are copied into one lowercase pics folder in the
    // copy.
    for (const QString& name : samples.entryList({QStringLiteral("pics")}, QDir::Dirs)) {
        const QDir pics(samples.filePath(name));
        for (const QString& picture : pics.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(pics.filePath(picture),
                                    dir.filePath(QStringLiteral("pics/") + picture)));
    }
    // Kept so that the working directory can be put back once every topic is compiled.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());

    const QStringList topics = QDir(dir.path()).entryList({QStringLiteral("*.QST")}, QDir::Files);
    EXPECT_GE(topics.size(), 3);
    const Foundation::Profile titles(dir.filePath(QStringLiteral("WHOISWHO.INI")));
    QStringList pictureClasses;
    for (const QString& topic : topics) {
        const QString log = dir.filePath(topic + QStringLiteral(".log"));
        const int count = compileTestSource(dir.filePath(topic), log, CompressionLevel::Max);
        EXPECT_GE(count, 10) << topic.toStdString();
        const QStringList lines =
            Foundation::Codec::fromCp866(TestUtil::readAll(log)).split(QStringLiteral("\r\n"));
        // A clean log splits at CR LF into the time line, the total line and the empty item after
        // the last CR LF; any fault message would add lines.
        EXPECT_EQ(lines.size(), 3) << topic.toStdString(); // two lines and the end
        EXPECT_FALSE(titles.readString(QStringLiteral("Files"), topic, QString()).isEmpty())
            << topic.toStdString();

        TQuestionList list;
        EXPECT_TRUE(readQuestionFile(compiledFileName(dir.filePath(topic)), list).complete);
        EXPECT_EQ(list.Count(), count);
        int several = 0;
        for (int i = 0; i < list.Count(); ++i) {
            const TQuestion& q = *list.GetQuestion(i);
            if (q.Picture)
                pictureClasses << q.Picture->ClassName;
            // The comparison adds 0 or 1, so this counts the questions with more than one right
            // answer, and each topic must have at least one.
            several += std::count_if(q.Answers.begin(), q.Answers.end(),
                                     [](const TAnswer& a) { return a.isRight(); }) > 1;
        }
        EXPECT_GE(several, 1) << topic.toStdString();
    }
    QDir::setCurrent(previous);
    // Sorting makes the check independent of the order of topics and questions.
    pictureClasses.sort();
    EXPECT_EQ(pictureClasses,
              (QStringList{QStringLiteral("TBitmap"), QStringLiteral("TJPEGImage"),
                           QStringLiteral("TMetafile"), QStringLiteral("TMetafile")}));
}

} // namespace
