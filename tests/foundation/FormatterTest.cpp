/*
 * Checks Foundation's printf-style formatter. tryFormat converts one argument per case under a
 * locale whose decimal separator is a comma. It also fills the fifteen fields of the rsStatFmt
 * result line and refuses arguments that do not fit the format with nullopt. formatMessage uses a
 * language file's text only when that text fits the arguments, and otherwise uses the built-in
 * text.
 */
#include "TestUtil.h"

#include <foundation/Formatter.h>
#include <foundation/MessageTexts.h>

#include <gtest/gtest.h>

using namespace Foundation;
using TestUtil::u8;

namespace {

Locale commaLocale()
{
    // Only the decimal separator differs from the default Locale.
    Locale l;
    l.decimalSeparator = QStringLiteral(",");
    return l;
}

struct FormatCase
{
    // A single printf-style conversion, with optional surrounding text.
    const char* format;
    FormatArg arg;
    const char* expected;
};

class FormatConversions : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatConversions, WithCommaLocale)
{
    const auto& c = GetParam();
    // Examples from the table: "%5.2g" keeps two significant digits (1/3 gives "0,33") and drops
    // trailing zeros (5.0 gives "5"). 0.125 with "%.2f" gives "0,12". "%u" of -1 wraps to
    // 4294967295. The "%s" width and precision count characters, not bytes, so "%-5.5s" keeps five
    // Cyrillic letters.
    EXPECT_EQ(tryFormat(u8(c.format), {c.arg}, commaLocale()), u8(c.expected));
}

// Fields 3 to 6 of the result line for 3.5 points of 5, the mark format and
// the text conversions.
INSTANTIATE_TEST_SUITE_P(
    Formatter, FormatConversions,
    ::testing::Values(FormatCase{"%6.2f", 3.5, "  3,50"}, FormatCase{"%3d", 5LL, "  5"},
                      FormatCase{"%5.2f", 0.7, " 0,70"}, FormatCase{"%6.1f", 3.5, "   3,5"},
                      FormatCase{"%5.2g", 3.5, "  3,5"}, FormatCase{"%5.2g", 1.0 / 3, " 0,33"},
                      FormatCase{"%5.2g", 5.0, "    5"}, FormatCase{"%4.1f", 4.0, " 4,0"},
                      FormatCase{"%.2f", 0.125, "0,12"}, FormatCase{"%f", 1.5, "1,500000"},
                      FormatCase{"%g", 0.5, "0,5"}, FormatCase{"%u", -1LL, "4294967295"},
                      FormatCase{"%d%%", 50LL, "50%"},
                      FormatCase{"%-5.5s|", QStringLiteral("Контроль знаний"), "Контр|"},
                      FormatCase{"%-6s|", QStringLiteral("Да"), "Да    |"},
                      FormatCase{"%3s", QStringLiteral("Да"), " Да"},
                      FormatCase{"%s", QStringLiteral("a.b"), "a.b"}));

TEST(Formatter, ResultLineFormatWithFifteenValues)
{
    // The name is cut to its first 30 characters, and the other fields are padded to fixed widths
    // between '|' separators. 3.5 of 5 appears once as "%6.2f" and once as "%6.1f".
    const QString line =
        *tryFormat(defaultMessage(Msg::rsStatFmt),
                   {u8("Иванов Пётр Сергеевич из девятого класса"), u8("К"), 3.5, 5LL, 0.7, 3.5,
                    u8("4-"), u8("10:00:00"), u8("01:02:03"), u8("00:12:24"), u8("11:02:03"),
                    u8("11/12/2001"), u8("PC12"), u8("pupil"), u8("Алгебра;Геометрия")},
                   commaLocale());
    EXPECT_EQ(line, u8("Иванов Пётр Сергеевич из девят|К    |  3,50|  5| 0,70|   3,5|4-|"
                       "10:00:00    |01:02:03    |00:12:24    |11:02:03       |11/12/2001    |"
                       "PC12                |pupil               |Алгебра;Геометрия"));
}

struct Malformed
{
    // A language file's replacement text, tried against one integer argument.
    const char* text;
};

class MalformedLanguageText : public ::testing::TestWithParam<Malformed>
{
};

// A language file's replacement for "Строка %d: ..." that does not fit
// falls back to the built-in text instead of crashing.
TEST_P(MalformedLanguageText, FallsBackToTheDefault)
{
    const QString defaultText = defaultMessage(Msg::rsWrongQstText);
    // Each malformed text gives the built-in text, filled with 12.
    EXPECT_EQ(formatMessage(u8(GetParam().text), defaultText, {12LL}),
              u8("Строка 12: Ошибка в тексте вопроса."));
}

INSTANTIATE_TEST_SUITE_P(Formatter, MalformedLanguageText,
                         ::testing::Values(Malformed{"Line %s: bad question"}, // wrong kind
                                           Malformed{"Line %d %d: bad"},       // too many
                                           Malformed{"Line %n"},               // %n
                                           Malformed{"Line %d %n"},            // %n after one
                                           Malformed{"Line %*d"},              // star width
                                           Malformed{"Line %99999d"},          // huge width
                                           Malformed{"Line %"},                // cut short
                                           Malformed{"Line %f"},               // real for int
                                           Malformed{"Line without number"})); // too few

TEST(Formatter, MatchingLanguageTextIsUsed)
{
    // A text that fits its argument is used: "%3d" pads 7 to "  7".
    EXPECT_EQ(formatMessage(QStringLiteral("Line %3d: bad question"),
                            defaultMessage(Msg::rsWrongQstText), {7LL}),
              QStringLiteral("Line   7: bad question"));
}

TEST(Formatter, ArgumentsThatDoNotFitTheFormatAreRefused)
{
    // A string for "%d", too few arguments, and too many arguments each give nullopt rather than a
    // partial result.
    EXPECT_EQ(tryFormat(QStringLiteral("%d"), {QStringLiteral("x")}), std::nullopt);
    EXPECT_EQ(tryFormat(QStringLiteral("%d %d"), {1LL}), std::nullopt);
    EXPECT_EQ(tryFormat(QStringLiteral("%d"), {1LL, 2LL}), std::nullopt);
}

} // namespace
