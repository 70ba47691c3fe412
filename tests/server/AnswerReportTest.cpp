// The answer report read back from exactly what the station's report
// builder writes, in either decimal separator, and refused with its own
// message wherever a text leaves the format.
#include "AnswerFixture.h"
#include "TestUtil.h"

#include <server/analysis/AnswerReport.h>

#include <gtest/gtest.h>

using Server::AnswerReport;
using Server::readAnswerReport;
using TestUtil::u8;

namespace {

struct SentCase
{
    const char* name;
    QString line;
    const char* separator;
    double points;
};
// GoogleTest calls PrintTo when it prints a parameter, so a failing case is shown by its name
// instead of as the raw bytes of the struct.
void PrintTo(const SentCase& c, std::ostream* os)
{
    *os << c.name;
}

// This has no members of its own: each SentCase is written by the station's report builder and
// then read back by readAnswerReport.
class ReadsWhatStationsSend : public ::testing::TestWithParam<SentCase>
{
};

TEST_P(ReadsWhatStationsSend, Case)
{
    const SentCase& c = GetParam();
    // The question number is 17, not answer's default of 1, so the check on questionNo can tell a
    // number read from the text apart from a default.
    const Station::CheckedAnswer sent = AnswerFixture::answer(c.line, 17);
    // The report is written with the case's own decimal separator, so the reader has to accept
    // both a comma and a full stop in the points.
    const QString details = Station::WorkTexts::details(
        sent, AnswerFixture::withSeparator(QString::fromLatin1(c.separator)));

    const auto report = readAnswerReport(details);
    // On failure the message shows the reader's error and the whole report text that it refused.
    ASSERT_TRUE(report.ok()) << report.error().toStdString() << "\n" << details.toStdString();
    EXPECT_EQ(report.value().questionNo, 17);
    EXPECT_EQ(report.value().question, sent.QuestionText);
    // The expected variants are the ones sent, in the order shown, each with its text, its
    // rightness as isRight gives it, and whether the pupil chose it.
    QList<AnswerReport::Variant> variants;
    for (const Station::CurrentAnswer& a : sent.Answers)
        variants.append({a.Text, a.isRight(), a.Selected});
    EXPECT_EQ(report.value().variants, variants);
    // The points are compared with what the report carries after printing, not with the exact
    // fraction: a third chosen comes back as 0.33.
    EXPECT_DOUBLE_EQ(report.value().points, c.points);
}

// 101 right variants, one chosen, and 99 wrong ones chosen: 1 / 101 / 100
// points, which "%.2g" prints with an exponent.
QString tinyPoints()
{
    // The first right variant is chosen, 100 more right ones are left unchosen, and 99 wrong ones
    // are chosen. That gives 1 / 101 / 100, about 9.90e-5, which is 9.9e-5 at two significant
    // digits.
    QString line = QStringLiteral("Q: +r*");
    for (int i = 1; i <= 100; ++i)
        line += QStringLiteral(" +r%1").arg(i);
    for (int i = 1; i <= 99; ++i)
        line += QStringLiteral(" -w%1*").arg(i);
    return line;
}

// Each case is named by its name field through the lambda. The last cases put the report's own
// markers ("[+] [V]", the points label, the variants label) into question or variant texts, and
// the reader has to keep them as plain text.
INSTANTIATE_TEST_SUITE_P(
    AnswerReport, ReadsWhatStationsSend,
    ::testing::Values(SentCase{"WhollyRight", u8("2+2=?: +4* -5 +четыре* -3"), ",", 1},
                      SentCase{"HalfOfTheRightOnesAndAWrongOne", u8("2+2=?: +4* -5* +четыре -3"),
                               ",", 0.25},
                      SentCase{"AThirdWithAComma", u8("Q: +a* +b +c -d"), ",", 0.33},
                      SentCase{"AThirdWithAFullStop", u8("Q: +a* +b +c -d"), ".", 0.33},
                      SentCase{"OnlyAWrongOne", u8("Q: +a -b*"), ",", 0},
                      SentCase{"NothingChosen", u8("Q: +a -b"), ",", 0},
                      SentCase{"AnExponent", tinyPoints(), ",", 9.9e-5},
                      SentCase{"AnEmptyVariant", u8("Q: +* -b"), ",", 1},
                      SentCase{"NoVariants", u8("Q: "), ",", 0},
                      SentCase{"AnEmptyQuestion", u8(": +a*"), ",", 1},
                      SentCase{"AQuestionLikeAVariant", u8("[+] [V] x: +a*"), ",", 1},
                      SentCase{"AQuestionLikeThePoints", u8("Получено баллов: 1: -a*"), ",", 0},
                      SentCase{"AVariantLikeALabel", u8("Q: +Варианты_ответов:* -[-]"), ",", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A malformed report together with the exact error message the reader must give for it.
struct BadCase
{
    const char* name;
    QString details;
    const char* message;
};
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusesWhatIsNotAReport : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(RefusesWhatIsNotAReport, Case)
{
    const auto report = readAnswerReport(GetParam().details);
    ASSERT_FALSE(report.ok());
    // The error is compared word for word, so each case fixes which check fails first.
    // ALineBreakAtTheEnd, for example, fails on the place of the points, not on their value.
    EXPECT_EQ(report.error(), QString::fromLatin1(GetParam().message));
}

// A good report of "A?" with "a" right and chosen and "b" wrong, its
// points P.
QString sent(const char* head, const char* question, const char* variants, const char* points)
{
    // The parts are joined with CR LF line ends, a blank line before the label and another before
    // the points, and no line break after the points.
    return u8(head) + u8(question) + u8("\r\n\r\nВарианты ответов:\r\n") + u8(variants) +
           u8("\r\nПолучено баллов: ") + u8(points);
}
// Two blank lines and then the number line: the start the reader requires. OneBlankLineFirst drops
// one of those blank lines.
const char* const Head = "\r\n\r\nВопрос № 3\r\n";
// Each variant line is "[sign] [mark] text", here a right variant that was chosen and a wrong one
// that was not.
const char* const Variants = "[+] [V] a\r\n[-] [ ] b\r\n";

// These must match the reader's messages exactly, so any change to that wording has to be repeated
// here.
constexpr const char* Short = "The report is too short";
constexpr const char* Breaks = "A line does not end with CR LF";
constexpr const char* Start = "The report does not begin with the question's number";
constexpr const char* Number = "The question's number is not a whole number from 1";
constexpr const char* Label = "The variants' label does not follow the question";
constexpr const char* Variant = "A variant's line is not \"[+|-] [V|X| ] text\"";
constexpr const char* PointsPlace = "The points do not follow the variants";
constexpr const char* Points = "The points are not a number from 0 to 1";

// Most points cases write the comma separator ("1,5", "-0,5"), so they are refused for their range
// or form, not for the separator. "1e5" is refused even though AnExponent reads back the builder's
// own exponent form.
INSTANTIATE_TEST_SUITE_P(
    AnswerReport, RefusesWhatIsNotAReport,
    ::testing::Values(
        BadCase{"Empty", QString(), Short}, BadCase{"AnyText", QStringLiteral("report"), Short},
        BadCase{"CutAfterTheLabel", u8("\r\n\r\nВопрос № 3\r\nA?\r\n\r\nВарианты ответов:"), Short},
        BadCase{"ALoneLineFeed", sent(Head, "A?\nB", Variants, "1"), Breaks},
        BadCase{"ALoneCarriageReturn", sent(Head, "A?", "[+] [V] a\r\r\n", "1"), Breaks},
        BadCase{"OneBlankLineFirst", sent("\r\nВопрос № 3\r\n", "A?", Variants, "1"), Start},
        BadCase{"AnotherHeading", sent("\r\n\r\nQuestion 3\r\n", "A?", Variants, "1"), Start},
        BadCase{"NumberZero", sent("\r\n\r\nВопрос № 0\r\n", "A?", Variants, "1"), Number},
        BadCase{"NumberWithALeadingZero", sent("\r\n\r\nВопрос № 03\r\n", "A?", Variants, "1"),
                Number},
        BadCase{"NumberWithASign", sent("\r\n\r\nВопрос № +3\r\n", "A?", Variants, "1"), Number},
        BadCase{"NumberMissing", sent("\r\n\r\nВопрос № \r\n", "A?", Variants, "1"), Number},
        BadCase{"NumberTooLarge", sent("\r\n\r\nВопрос № 99999999999\r\n", "A?", Variants, "1"),
                Number},
        BadCase{"AQuestionOnTwoLines", sent(Head, "A?\r\nB", Variants, "1"), Label},
        BadCase{"ATranslatedLabel",
                u8("\r\n\r\nВопрос № 3\r\nA?\r\n\r\nAnswer variants:\r\n[+] [V] a\r\n"
                   "\r\nПолучено баллов: 1"),
                Label},
        BadCase{"ARightVariantChosenAsWrong", sent(Head, "A?", "[+] [X] a\r\n", "0"), Variant},
        BadCase{"AWrongVariantChosenAsRight", sent(Head, "A?", "[-] [V] a\r\n", "0"), Variant},
        BadCase{"AnUnknownSign", sent(Head, "A?", "[*] [ ] a\r\n", "0"), Variant},
        BadCase{"ALowerCaseMark", sent(Head, "A?", "[+] [v] a\r\n", "1"), Variant},
        BadCase{"MarksWithoutTheBlank", sent(Head, "A?", "[+][V] a\r\n", "1"), Variant},
        BadCase{"ATextWithoutMarks", sent(Head, "A?", "a\r\n", "1"), Variant},
        BadCase{"NoBlankLineBeforeThePoints",
                u8("\r\n\r\nВопрос № 3\r\nA?\r\n\r\nВарианты ответов:\r\n[+] [V] a\r\n"
                   "Получено баллов: 1"),
                PointsPlace},
        BadCase{"ALineBreakAtTheEnd", sent(Head, "A?", Variants, "1\r\n"), PointsPlace},
        BadCase{"TranslatedPoints",
                u8("\r\n\r\nВопрос № 3\r\nA?\r\n\r\nВарианты ответов:\r\n[+] [V] a\r\n"
                   "\r\nPoints: 1"),
                PointsPlace},
        BadCase{"PointsMissing", sent(Head, "A?", Variants, ""), Points},
        BadCase{"PointsAboveOne", sent(Head, "A?", Variants, "1,5"), Points},
        BadCase{"NegativePoints", sent(Head, "A?", Variants, "-0,5"), Points},
        BadCase{"PointsWithABlankAfter", sent(Head, "A?", Variants, "0,5 "), Points},
        BadCase{"PointsWithTwoSeparators", sent(Head, "A?", Variants, "0,5,5"), Points},
        BadCase{"PointsWithoutAWholePart", sent(Head, "A?", Variants, ",5"), Points},
        BadCase{"PointsInWords", sent(Head, "A?", Variants, "один"), Points},
        BadCase{"PointsNotANumber", sent(Head, "A?", Variants, "nan"), Points},
        BadCase{"PointsWithAnUnsignedExponent", sent(Head, "A?", Variants, "1e5"), Points}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
