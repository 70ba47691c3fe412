/*
 * Tests the topic compiler end to end: each test writes a source into a temporary folder, compiles
 * it to a compressed file and a log, then checks the log's code page 866 lines and the questions
 * read back. Before each test the fixture swaps in fake picture classes and a locale whose decimal
 * separator is a comma, and it restores the locale afterwards, so the compile-time line must show
 * a comma. The compile helper checks the question count itself and hands back the log lines.
 */
#include "QuestionTestUtil.h"
#include "TestUtil.h"

#include <foundation/ByteStream.h>
#include <foundation/Codec.h>
#include <foundation/Error.h>
#include <foundation/Locale.h>
#include <questions/Compiler.h>
#include <questions/QuestionList.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Questions;
using QuestionTestUtil::cp1251;
using TestUtil::u8;

namespace {

class Compiler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Picture data then passes or fails by its first two bytes alone, so tests can write tiny
        // fake picture files.
        QuestionTestUtil::registerFakePictureClasses();
        // The earlier locale is kept here and put back in TearDown, so later tests see the locale
        // they started with.
        m_locale = Foundation::Locale::current();
        Foundation::Locale comma = m_locale;
        comma.decimalSeparator = QStringLiteral(",");
        Foundation::Locale::setCurrent(comma);
    }
    void TearDown() override { Foundation::Locale::setCurrent(m_locale); }

    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Compiles SOURCE written as NAME; returns the log's lines (decoded from
    // code page 866, split at CR LF, without the empty item after the last).
    QStringList compile(const char* name, const QByteArray& source, int expectedCount)
    {
        TestUtil::writeAll(path(name), source);
        const QString log = path(name) + QStringLiteral(".log");
        // An EXPECT rather than an ASSERT, so a wrong count still lets the log be read and
        // checked.
        EXPECT_EQ(compileTestSource(path(name), log, CompressionLevel::Max), expectedCount);
        const QByteArray bytes = TestUtil::readAll(log);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines = Foundation::Codec::fromCp866(bytes).split(QStringLiteral("\r\n"));
        // The log ends with CR LF, so the split leaves one empty item: "a\r\nb\r\n" gives "a", "b"
        // and "", and the last is dropped.
        lines.removeLast();
        return lines;
    }

    QTemporaryDir m_dir;
    Foundation::Locale m_locale;
};

// The seconds must use the comma set in SetUp, with exactly two digits after it, as in "0,03 сек".
const QRegularExpression CompileTime(u8("^Время компиляции:          \\d+,\\d\\d сек$"));

// A title line and two questions, each with one right answer marked "+" and one wrong answer
// marked "-".
const char* const Good = "Тема\r\n?1\r\nСколько будет 2+2?\r\n+4\r\n-5\r\n"
                         "?2\r\nСтолица России?\r\n+Москва\r\n-Казань\r\n";

TEST_F(Compiler, CleanSourceGivesTwoLinesAndItsQuestions)
{
    const QStringList log = compile("good.QST", cp1251(Good), 2);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(CompileTime.match(log[0]).hasMatch()) << log[0].toStdString();
    EXPECT_EQ(log[1], u8("Общее количество вопросов: 2"));
    // Code page 866 bytes, not 1251 or UTF-8.
    EXPECT_TRUE(TestUtil::readAll(path("good.QST.log"))
                    .contains(Foundation::Codec::toCp866(u8("Общее количество"))));

    TQuestionList list;
    const QuestionFileRead read = readQuestionFile(path("good.qsz"), list);
    EXPECT_TRUE(read.complete);
    ASSERT_EQ(list.Count(), 2);
    // The stored question text ends in a space after its source line.
    EXPECT_EQ(list.GetQuestion(1)->Text, u8("Столица России? "));
    EXPECT_EQ(list.GetQuestion(1)->Answers[0].Text, u8("Москва"));
}

TEST_F(Compiler, FaultyQuestionsShowAnEmptyLineThenTheirMessages)
{
    // Question 2 has an empty text line and an empty variant, and question 3 has only a wrong
    // variant. Each faulty question's messages follow an empty line, and "no right answer" is
    // reported at the line after the question's last: the next "?" line, or the line past the end.
    const QStringList log = compile(
        "faulty.qst",
        cp1251("?1\r\nТекст\r\n+а\r\n-б\r\n?2\r\n\r\n-\r\n-в\r\n?3\r\nОдин\r\n-вариант\r\n"), 2);
    ASSERT_EQ(log.size(), 8);
    EXPECT_EQ(log.mid(0, 6),
              (QStringList{QString(), u8("Строка 6: Ошибка в тексте вопроса."),
                           u8("Строка 7: Ошибка в варианте ответа на вопрос."),
                           u8("Строка 9: Нет ни одного верного ответа на вопрос."), QString(),
                           u8("Строка 12: Нет ни одного верного ответа на вопрос.")}));
    EXPECT_TRUE(CompileTime.match(log[6]).hasMatch());
    // The blank-text question has text and two variants: it is kept.
    EXPECT_EQ(log[7], u8("Общее количество вопросов: 2"));
}

TEST_F(Compiler, EmptySourceGivesAnEmptyZlibStream)
{
    // With no question the compressed file is an empty zlib stream: header 78 DA for the best
    // compression, the empty final block 03 00, and the Adler-32 of no bytes, which is 1.
    const QStringList log = compile("empty.qst", "Только заголовок\r\n", 0);
    EXPECT_EQ(log.size(), 2);
    EXPECT_EQ(log[1], u8("Общее количество вопросов: 0"));
    EXPECT_EQ(TestUtil::readAll(path("empty.qsz")),
              TestUtil::bytes({0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
}

TEST_F(Compiler, CompilingAgainOverwritesBothFiles)
{
    // Three questions first, then two: a count of 2 on reading back shows the compressed file was
    // replaced, not added to.
    compile("again.qst", cp1251("?\r\n\r\n-a\r\n-b\r\n") + cp1251(Good), 3);
    const QStringList log = compile("again.qst", cp1251(Good), 2);
    EXPECT_EQ(log.size(), 2);
    TQuestionList list;
    readQuestionFile(path("again.qsz"), list);
    EXPECT_EQ(list.Count(), 2);
}

// A station reading the compressed file while another compiles the topic
// again (stations sharing a program folder) reads the earlier file whole:
// the new one replaces it only once written.
TEST_F(Compiler, ReadersOfTheEarlierFileKeepItWhole)
{
    compile("shared.qst", cp1251(Good), 2);
    const QByteArray earlier = TestUtil::readAll(path("shared.qsz"));
    // The reader is opened before the second compile and reads only after it.
    QFile reader(path("shared.qsz"));
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    compile("shared.qst", cp1251("?1\r\nТри?\r\n+3\r\n-4\r\n"), 1);
    EXPECT_EQ(reader.readAll(), earlier);
    EXPECT_NE(TestUtil::readAll(path("shared.qsz")), earlier);
}

// The same topic as written on Windows, on Linux, on an old Mac and in
// UTF-8 compiles to the same bytes with the same messages.
TEST_F(Compiler, LineEndAndUtf8VariantsCompileToTheSameBytes)
{
    // The source holds a tab, a two-line question text, an empty variant, a question without
    // answers and a capital Ё, so messages and text handling are compared across all variants.
    const QString text = u8("Заголовок\r\n?1\r\nВопрос\tс табуляцией\r\nвторая строка\r\n"
                            "+Да\r\n-\r\n-Нет\r\n?2\r\nБез ответов\r\n?3\r\nЁлка\r\n-а\r\n-б\r\n");
    const QByteArray original = Foundation::Codec::toCp1251(text);
    const QStringList expectedLog = compile("crlf.qst", original, 2);
    const QByteArray expected = TestUtil::readAll(path("crlf.qsz"));
    ASSERT_EQ(expectedLog.size(), 8);
    EXPECT_EQ(expectedLog[1], u8("Строка 6: Ошибка в варианте ответа на вопрос."));

    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString cr = text;
    cr.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    // Bare LF, bare CR, UTF-8 with CR LF, UTF-8 with LF, and UTF-8 after a byte order mark must
    // each be recognised and give the same text.
    const std::pair<const char*, QByteArray> variants[] = {
        {"lf.qst", Foundation::Codec::toCp1251(lf)},
        {"cr.qst", Foundation::Codec::toCp1251(cr)},
        {"utf8.qst", text.toUtf8()},
        {"utf8lf.qst", lf.toUtf8()},
        {"bom.qst", "\xEF\xBB\xBF" + text.toUtf8()},
    };
    for (const auto& [name, bytes] : variants) {
        const QStringList log = compile(name, bytes, 2);
        // The compile-time line is left out of the comparison, since its value changes from run to
        // run.
        EXPECT_EQ(log.mid(0, 6), expectedLog.mid(0, 6)) << name;
        EXPECT_EQ(log.last(), expectedLog.last()) << name;
        QString qsz = path(name);
        // Each variant's name ends in lowercase ".qst", so this gives the path of its compressed
        // file.
        qsz.replace(QStringLiteral(".qst"), QStringLiteral(".qsz"));
        EXPECT_EQ(TestUtil::readAll(qsz), expected) << name;
    }
}

TEST_F(Compiler, CharacterBeyondSixteenBitsCompilesToOneQuestionMark)
{
    // The emoji lies outside the 16-bit range and takes two UTF-16 units, yet it is stored as a
    // single question mark.
    compile("emoji.qst", u8("?1\r\nУлыбка 😀 конец\r\n+Да 😀\r\n-Нет\r\n").toUtf8(), 1);
    TQuestionList list;
    ASSERT_TRUE(readQuestionFile(path("emoji.qsz"), list).complete);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetQuestion(0)->Text, u8("Улыбка ? конец "));
    EXPECT_EQ(list.GetQuestion(0)->Answers[0].Text, u8("Да ?"));
}

TEST_F(Compiler, StoresPictureFileBytesThatDecode)
{
    const QString previous = QDir::currentPath();
    // Picture paths in a source are taken against the working directory, so it is switched to the
    // test folder here.
    QDir::setCurrent(m_dir.path());
    QDir().mkpath(QStringLiteral("Pics"));
    TestUtil::writeAll(QStringLiteral("Pics/good.bmp"), "BM-good");
    TestUtil::writeAll(QStringLiteral("Pics/bad.bmp"), "not a bitmap");
    TestUtil::writeAll(QStringLiteral("Pics/icon.ico"), "IC-icon");
    // The first path uses a backslash and "pics" while the folder is "Pics", and its bytes are
    // still expected in the stream; bad.bmp fails the fake "BM" check and is left out, and all
    // four questions are kept whatever became of their pictures.
    compile("pics.qst",
            "?\r\nA\r\n@pics\\good.bmp\r\n+a\r\n-b\r\n?\r\nB\r\n@Pics/bad.bmp\r\n+a\r\n-b\r\n"
            "?\r\nC\r\n@Pics\\icon.ico\r\n+a\r\n-b\r\n?\r\nD\r\n@Pics\\missing.jpg\r\n+a\r\n-b\r\n",
            4);
    QDir::setCurrent(previous);

    // The compressed file is inflated so its raw bytes can be searched for class names and picture
    // data.
    const QByteArray stream = QuestionTestUtil::inflated(TestUtil::readAll(path("pics.qsz")));
    EXPECT_TRUE(stream.contains("TBitmap"));
    EXPECT_TRUE(stream.contains("BM-good"));
    EXPECT_TRUE(stream.contains("TIcon"));
    EXPECT_FALSE(stream.contains("not a bitmap"));
    // Reading back drops the icon: no reader accepts that class.
    TQuestionList list;
    EXPECT_TRUE(readQuestionFile(path("pics.qsz"), list).complete);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_TRUE(list.GetQuestion(0)->Picture);
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(list.GetQuestion(i)->Picture) << i;
}

TEST_F(Compiler, FilesThatCannotBeOpenedOrCreatedRaiseErrors)
{
    TestUtil::writeAll(path("ok.qst"), cp1251(Good));
    EXPECT_THROW(
        compileTestSource(path("ok.qst"), path("no/such/folder.log"), CompressionLevel::Max),
        Foundation::Error);
    EXPECT_THROW(compileTestSource(path("missing.qst"), path("missing.log"), CompressionLevel::Max),
                 Foundation::Error);
    // The log is created even when the source cannot be opened.
    EXPECT_TRUE(QFileInfo::exists(path("missing.log")));
    // A folder where the compressed file should go.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("blocked.qsz")));
    TestUtil::writeAll(path("blocked.qst"), cp1251(Good));
    EXPECT_THROW(compileTestSource(path("blocked.qst"), path("blocked.log"), CompressionLevel::Max),
                 Foundation::Error);
}

// An existing "TOPIC.QSZ" is overwritten, so no second file differing only in letter case appears.
TEST_F(Compiler, OverwritesTheCompressedFileWhateverItsLetterCase)
{
    TestUtil::writeAll(path("TOPIC.QSZ"), "old");
    compile("TOPIC.QST", cp1251(Good), 2);
    EXPECT_FALSE(QFileInfo::exists(path("TOPIC.qsz")));
    TQuestionList list;
    EXPECT_TRUE(readQuestionFile(path("TOPIC.QSZ"), list).complete);
    EXPECT_EQ(list.Count(), 2);
}

// Only the part after the last dot of the file name is replaced, a dot in a folder name is
// ignored, a name without an extension gains ".qsz", and the new extension is lower case whatever
// the case of the old one.
TEST(CompiledFileName, ReplacesTheLastExtension)
{
    EXPECT_EQ(compiledFileName(QStringLiteral("/t/Topic.QST")), QStringLiteral("/t/Topic.qsz"));
    EXPECT_EQ(compiledFileName(QStringLiteral("/t.d/a.b.qst")), QStringLiteral("/t.d/a.b.qsz"));
    EXPECT_EQ(compiledFileName(QStringLiteral("/t.d/topic")), QStringLiteral("/t.d/topic.qsz"));
}

} // namespace
