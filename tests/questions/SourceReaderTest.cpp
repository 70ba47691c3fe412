/*
 * Reads plain-text question sources and checks both the questions kept and the messages reported.
 * A line starting with "?" opens a question, following lines join into its text, "+" and "-" lines
 * add right and wrong variants, and an "@" line names a picture file. A faulty question passes its
 * messages to OnError and is kept or dropped as the cases show. TSourceText first turns the bytes
 * into code page 1251, and the reader takes lone LF or CR line ends like CR LF.
 */
#include "QuestionTestUtil.h"
#include "TestUtil.h"

#include <questions/QuestionList.h>
#include <questions/SourceText.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Questions;
using QuestionTestUtil::cp1251;
using TestUtil::u8;

namespace {

// Reads a source, collecting the messages of every question as OnError
// sees them.
struct ReadResult
{
    TQuestionList list;
    QStringList errors;
};

ReadResult readSource(const QByteArray& bytes)
{
    ReadResult result;
    // Each call adds the question's whole Errors string as one entry, so several faults of one
    // question arrive joined, each starting with CR LF.
    result.list.OnError = [&result](const TQuestion& q) { result.errors << q.Errors; };
    TSourceText source(bytes);
    result.list.LoadFromText(source);
    return result;
}

// Each builds the message for one fault at a 1-based line; the leading CR LF lets several messages
// of one question concatenate into one entry.
QString wrongQstText(int line)
{
    return u8("\r\nСтрока %1: Ошибка в тексте вопроса.").arg(line);
}
QString ansNotFound(int line)
{
    return u8("\r\nСтрока %1: Не найдены варианты ответов на вопросы.").arg(line);
}
QString wrongAnsText(int line)
{
    return u8("\r\nСтрока %1: Ошибка в варианте ответа на вопрос.").arg(line);
}
QString rightAnsNotFound(int line)
{
    return u8("\r\nСтрока %1: Нет ни одного верного ответа на вопрос.").arg(line);
}

// A picture folder beside the working directory, as the example source
// names it with a Windows path.
class ExampleSource : public ::testing::Test
{
protected:
    // The source names "pics\abacus.bmp" relative to the working directory, with a backslash and
    // in lower case, while the file is "pics/ABACUS.BMP"; reading its data back shows the reader
    // finds it anyway. The working directory is process-wide, hence the restore in TearDown.
    void SetUp() override
    {
        QuestionTestUtil::registerFakePictureClasses();
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("pics")));
        TestUtil::writeAll(m_dir.filePath(QStringLiteral("pics/ABACUS.BMP")), "BM-abacus");
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    QTemporaryDir m_dir;
    QString m_previous;
};

const char* const Example = "Контрольная по арифметике, 5 класс\r\n"
                            "?1\r\n"
                            "Сколько будет 2+2?\r\n"
                            "Выберите один ответ.\r\n"
                            "@pics\\abacus.bmp\r\n"
                            "+4\r\n"
                            "%1\r\n"
                            "-22\r\n"
                            "\r\n"
                            "?2\r\n";

// Each text line joins with a trailing space, the "+" line gives the right variant with flag -1,
// and "-5" gives the wrong variant "5" with flag 0.
TEST_F(ExampleSource, ReadsAsDescribed)
{
    const ReadResult r = readSource(
        Foundation::Codec::toCp1251(QString::fromUtf8(Example).arg(QStringLiteral("-5"))));
    ASSERT_EQ(r.list.Count(), 1);
    const TQuestion& q = *r.list.GetQuestion(0);
    EXPECT_EQ(q.Text, u8("Сколько будет 2+2? Выберите один ответ. "));
    EXPECT_TRUE(q.Errors.isEmpty());
    ASSERT_TRUE(q.Picture);
    EXPECT_EQ(q.Picture->ClassName, QStringLiteral("TBitmap"));
    EXPECT_EQ(q.Picture->Data, QByteArray("BM-abacus"));
    ASSERT_EQ(q.Answers.size(), 3);
    EXPECT_EQ(q.Answers[0].Text, QStringLiteral("4"));
    EXPECT_EQ(q.Answers[0].Flag, -1);
    EXPECT_EQ(q.Answers[1].Text, QStringLiteral("5"));
    EXPECT_EQ(q.Answers[1].Flag, 0);
    EXPECT_EQ(q.Answers[2].Text, QStringLiteral("22"));
    // The second head at the end of the file.
    EXPECT_EQ(r.errors, QStringList{wrongQstText(10) + ansNotFound(11)});
}

TEST_F(ExampleSource, LoneMinusIsAnEmptyVariantOnItsLine)
{
    const ReadResult r = readSource(
        Foundation::Codec::toCp1251(QString::fromUtf8(Example).arg(QStringLiteral("-"))));
    ASSERT_EQ(r.list.Count(), 1);
    const TQuestion& q = *r.list.GetQuestion(0);
    EXPECT_EQ(q.Errors, wrongAnsText(7));
    ASSERT_EQ(q.Answers.size(), 3);
    EXPECT_EQ(q.Answers[1].Text, QString());
}

struct SourceCase
{
    const char* name;
    const char* source;
    QStringList errors;
    // Each kept question as "text|answer+|answer-".
    QStringList kept;
};

// Gives, for example, "Другой |да+|нет-": the text with its trailing space, then each variant
// followed by "+" when isRight holds and "-" otherwise.
QString summary(const TQuestion& q)
{
    QString s = q.Text;
    for (const TAnswer& a : q.Answers)
        s += u'|' + a.Text + (a.isRight() ? u'+' : u'-');
    return s;
}

class SourceCases : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P(SourceCases, GiveTheirQuestionsAndMessages)
{
    QuestionTestUtil::registerFakePictureClasses();
    const ReadResult r = readSource(cp1251(GetParam().source));
    EXPECT_EQ(r.errors, GetParam().errors);
    QStringList kept;
    for (int i = 0; i < r.list.Count(); ++i)
        kept << summary(*r.list.GetQuestion(i));
    EXPECT_EQ(kept, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceCases,
    ::testing::Values(
        SourceCase{"NoHead", "Заголовок\r\n+да\r\n-нет\r\n", {}, {}},
        SourceCase{"HeadThenEnd", "?1\r\n", {wrongQstText(1) + ansNotFound(2)}, {}},
        SourceCase{"TextThenHead",
                   "?1\r\nВопрос\r\n?2\r\nДругой\r\n+да\r\n-нет\r\n",
                   {ansNotFound(3)},
                   {u8("Другой |да+|нет-")}},
        SourceCase{"AnswerUnderTheHeadIsText", "?\r\n+4\r\n-5\r\n", {rightAnsNotFound(4)}, {}},
        SourceCase{"TwoRightVariants",
                   "?\r\nЧётные?\r\n+2\r\n+4\r\n-5\r\n",
                   {},
                   {u8("Чётные? |2+|4+|5-")}},
        SourceCase{"SingleRightVariantIsDroppedSilently", "?\r\nТекст\r\n+да\r\n", {}, {}},
        SourceCase{"TabVanishesAndLinesJoin",
                   "?\r\nдва\tслова\r\nстрока\r\n+a\r\n-b\r\n",
                   {},
                   {u8("дваслова строка |a+|b-")}},
        SourceCase{"PictureLineAtTheEnd",
                   "?\r\nТекст\r\n@pic.bmp",
                   {wrongAnsText(2) + rightAnsNotFound(3)},
                   {}},
        SourceCase{"HeadAfterPictureLineIsSkipped",
                   "?1\r\nТекст\r\n@nofile.bmp\r\n?2\r\n@x\r\n+да\r\n-нет\r\n",
                   {},
                   {u8("Текст |да+|нет-")}},
        SourceCase{"AtTheEndAfterCrLf",
                   "?\r\nТекст\r\n-\r\n",
                   {wrongAnsText(3) + rightAnsNotFound(4)},
                   {}},
        SourceCase{"BlankTextAtTheEnd", "?\r\n \r\n", {wrongQstText(2) + ansNotFound(3)}, {}},
        SourceCase{
            "AtInAnAnswerIsText", "?\r\nПочта\r\n+a\r\n@b\r\n-c\r\n", {}, {u8("Почта |a @b+|c-")}},
        SourceCase{"TwoFaultsInOrder",
                   "?\r\n\r\n-\r\n-b\r\n",
                   {wrongQstText(2) + wrongAnsText(3) + rightAnsNotFound(5)},
                   {u8(" |-|b-")}},
        SourceCase{"LfOnlyReadsLikeCrLf",
                   "?1\nТекст\n-\n+да\n?2\n",
                   {wrongAnsText(3), wrongQstText(5) + ansNotFound(6)},
                   {u8("Текст |-|да+")}},
        SourceCase{"CrOnlyReadsLikeCrLf",
                   "?1\rТекст\r-\r+да\r?2\r",
                   {wrongAnsText(3), wrongQstText(5) + ansNotFound(6)},
                   {u8("Текст |-|да+")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rest of a head line is ignored whatever it holds: a NUL byte in it
// does not end the line, so what follows it is no question text.
TEST(SourceReader, NulByteInTheHeadLineIsIgnoredWithTheRestOfTheLine)
{
    const char raw[] = "?1\0note\r\nText\r\n+a\r\n-b\r\n";
    // sizeof counts the terminating NUL, so subtracting one keeps the NUL embedded after "?1" but
    // drops the terminator.
    const ReadResult r = readSource(QByteArray(raw, sizeof raw - 1));
    EXPECT_TRUE(r.errors.isEmpty());
    ASSERT_EQ(r.list.Count(), 1);
    EXPECT_EQ(summary(*r.list.GetQuestion(0)), QStringLiteral("Text |a+|b-"));
}

// "∠" is not in code page 1251 and becomes "?": at a line start that must
// not turn the line into the head of a new question.
TEST(SourceReader, Utf8CharacterMissingFromTheCodePageAtALineStartStaysText)
{
    const ReadResult r =
        readSource(u8("?1\nУгол\n∠ABC прямой?\n+да\n-нет\n?2\n√16 = ?\n+4\n-8\n").toUtf8());
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(u'|').toStdString();
    ASSERT_EQ(r.list.Count(), 2);
    EXPECT_TRUE(r.list.GetQuestion(0)->Text.contains(QStringLiteral("?ABC")));
    EXPECT_TRUE(r.list.GetQuestion(1)->Text.contains(QStringLiteral("?16 = ?")));
}

TEST(SourceText, Utf8IsConvertedAndCodePage1251KeptAsIs)
{
    const QByteArray utf8 = QByteArray("?\r\n") + u8("Ёжик №1").toUtf8() + "\r\n+a\r\n-b\r\n";
    const QByteArray ansi = cp1251("?\r\nЁжик №1\r\n+a\r\n-b\r\n");
    EXPECT_EQ(TSourceText(utf8).bytes(), ansi);
    // A leading UTF-8 byte order mark is dropped along with the conversion.
    EXPECT_EQ(TSourceText("\xEF\xBB\xBF" + utf8).bytes(), ansi);
    EXPECT_EQ(TSourceText(ansi).bytes(), ansi);
    // Both line ends present: read exactly as written.
    EXPECT_EQ(TSourceText("a\nb\r\n").bytes(), QByteArray("a\nb\r\n"));
}

} // namespace
