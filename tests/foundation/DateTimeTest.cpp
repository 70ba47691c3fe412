/*
 * Checks DateTime's day-count values, in which the integer part counts days from the epoch and the
 * fraction is the time of day. It covers their conversion to and from QDateTime and the format
 * patterns, including literals and locale separators. It also checks Locale::fromName's separators
 * and its three-letter language abbreviations. DatePatterns runs each PatternCase through format
 * with only the date separator changed.
 */
#include "TestUtil.h"

#include <foundation/DateTime.h>

#include <gtest/gtest.h>

using namespace Foundation;

namespace {

struct PatternCase
{
    const char* pattern;
    // Stands in the output wherever the pattern has '/'.
    const char* dateSeparator;
    // Days, with the time of day as the fraction.
    double value;
    const char* expected;
};

class DatePatterns : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P(DatePatterns, Format)
{
    Locale locale;
    // Only the date separator is set; every other Locale field keeps its default, so ':' stays
    // ':'.
    locale.dateSeparator = QString::fromLatin1(GetParam().dateSeparator);
    EXPECT_EQ(DateTime::format(QString::fromLatin1(GetParam().pattern), GetParam().value, locale),
              QString::fromLatin1(GetParam().expected));
}

const double Dec11of2001 = DateTime::fromQDateTime(QDateTime(QDate(2001, 12, 11), QTime(9, 5, 7)));
// 3723 seconds as a fraction of a day, about 0.04309.
const double OneHourTwoMinutesThreeSeconds = (3600 + 120 + 3) / 86400.0;

// "mm" is the month after "dd" and the minutes after "hh"; "n" is minutes. A third of 3723 s is
// 1241 s, giving "00:20:41". 2.5 prints only its time of day, 12:00:00. Quoted text is copied as
// it stands. 59.9994 s stays at 59 seconds instead of rounding up to the next minute.
INSTANTIATE_TEST_SUITE_P(
    DateTime, DatePatterns,
    ::testing::Values(PatternCase{"dd/mm/yyyy", ".", Dec11of2001, "11.12.2001"},
                      PatternCase{"dd/mm/yyyy", "/", Dec11of2001, "11/12/2001"},
                      PatternCase{"hh:mm:ss", "/", Dec11of2001, "09:05:07"},
                      PatternCase{"h:n:s d.m.yy", "/", Dec11of2001, "9:5:7 11.12.01"},
                      PatternCase{"hh:mm:ss", "/", OneHourTwoMinutesThreeSeconds, "01:02:03"},
                      PatternCase{"hh:mm:ss", "/", OneHourTwoMinutesThreeSeconds / 3, "00:20:41"},
                      PatternCase{"hh:mm:ss", "/", 2 + 0.5, "12:00:00"},
                      PatternCase{"'at' hh\"h\"", "/", 0.25, "at 06h"},
                      PatternCase{"hh:mm:ss", "/", 59.9994 / 86400, "00:00:59"}));

TEST(DateTime, EpochAndRoundTrip)
{
    EXPECT_EQ(DateTime::fromQDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // Two days past the epoch plus half a day gives 2.5.
    EXPECT_EQ(DateTime::fromQDateTime(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    const QDateTime t(QDate(2026, 12, 13), QTime(8, 30, 15, 250));
    // Milliseconds survive the round trip through a day count.
    EXPECT_EQ(DateTime::toQDateTime(DateTime::fromQDateTime(t)), t);
}

TEST(DateTime, LocaleSeparatorsStandForSlashAndColon)
{
    Locale locale;
    locale.timeSeparator = QStringLiteral(".");
    locale.dateSeparator = QStringLiteral("-");
    locale.longTimeFormat = QStringLiteral("hh:nn:ss");
    // "tt" expands to longTimeFormat, whose ':' then becomes the time separator '.'.
    EXPECT_EQ(DateTime::format(QStringLiteral("tt"), OneHourTwoMinutesThreeSeconds, locale),
              QStringLiteral("01.02.03"));
    EXPECT_EQ(DateTime::format(QStringLiteral("yyyy/mm/dd"), Dec11of2001, locale),
              QStringLiteral("2001-12-11"));
}

TEST(Locale, RussianSystemSettings)
{
    // ru_RU gives a comma as the decimal separator, '.' for dates and ':' for times.
    const Locale ru = Locale::fromName(QStringLiteral("ru_RU"));
    EXPECT_EQ(ru.decimalSeparator, QStringLiteral(","));
    EXPECT_EQ(ru.dateSeparator, QStringLiteral("."));
    EXPECT_EQ(ru.timeSeparator, QStringLiteral(":"));
    EXPECT_EQ(ru.languageAbbreviation, QStringLiteral("RUS"));
    // The expected text is "01:02:03".
    EXPECT_EQ(DateTime::format(ru.longTimeFormat, OneHourTwoMinutesThreeSeconds, ru),
              QStringLiteral("1:02:03").rightJustified(8, u'0'));
    EXPECT_EQ(Locale::fromName(QStringLiteral("en_US")).languageAbbreviation,
              QStringLiteral("ENU"));
    EXPECT_EQ(Locale::fromName(QStringLiteral("en_GB")).languageAbbreviation,
              QStringLiteral("ENG"));
    EXPECT_EQ(Locale::fromName(QStringLiteral("uk_UA")).languageAbbreviation,
              QStringLiteral("UKR"));
    EXPECT_EQ(Locale::fromName(QStringLiteral("de_DE")).languageAbbreviation,
              QStringLiteral("DEU"));
    // No translation: the built-in texts.
    EXPECT_EQ(Locale::fromName(QStringLiteral("C")).languageAbbreviation, QString());
    EXPECT_EQ(Locale::fromName(QStringLiteral("POSIX")).languageAbbreviation, QString());
}

} // namespace
