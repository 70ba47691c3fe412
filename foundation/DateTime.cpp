/*
 * Converts between QDateTime and day-count values, and formats day-count values with a pattern
 * interpreter. format() builds a Writer, which splits the value once into date and clock parts.
 * run() then walks the pattern left to right, handling quoted text, separators, am/pm markers and
 * runs of one letter, and it remembers the previous letter so that m right after an hour means
 * minutes. The letters t and c, and five or more d, expand locale formats through nested(), which
 * starts a new Writer one level deeper.
 */
#include "DateTime.h"

#include <QLocale>

#include <cmath>

namespace Foundation::DateTime {
namespace {

constexpr qint64 MsPerDay = 86'400'000;
// 30 December 1899 as a Julian day, so no date object needs constructing
// before static initialisation has run.
constexpr qint64 EpochJulianDay = 2415019;

struct Parts
{
    QDate date;
    int hour = 0, minute = 0, second = 0, ms = 0;
};

// A negative value has its day part truncated toward zero, and the absolute value of the fraction
// is the time. For -1.25, days is -1 and the time is 0.25 × 86,400,000 = 21,600,000 ms, which is
// 06:00 on the day before the epoch.
Parts split(double value)
{
    Parts p;
    const double days = std::trunc(value);
    qint64 time = std::llround(std::fabs(value - days) * double(MsPerDay));
    // Rounding a fraction just under one can yield a whole day. The time is then held at
    // 23:59:59.999, so the date never has to roll over and QTime stays valid.
    if (time >= MsPerDay)
        time = MsPerDay - 1;
    p.date = QDate::fromJulianDay(EpochJulianDay + qint64(days));
    p.hour = int(time / 3'600'000);
    p.minute = int(time / 60'000 % 60);
    p.second = int(time / 1000 % 60);
    p.ms = int(time % 1000);
    return p;
}

QString two(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

class Writer
{
public:
    Writer(double value, const Locale& locale, int depth)
        : m_parts(split(value)), m_value(value), m_locale(locale), m_depth(depth)
    {}

    QString run(const QString& pattern)
    {
        QString out;
        // Day and month names come from the system locale, while separators and nested formats
        // come from m_locale.
        const QLocale names(QLocale::system());
        qsizetype i = 0;
        auto count = [&](QChar letter) {
            qsizetype n = 0;
            while (i + n < pattern.size() && pattern[i + n].toLower() == letter)
                ++n;
            return n;
        };
        while (i < pattern.size()) {
            const QChar c = pattern[i];
            const QChar lower = c.toLower();
            // Quoted text is copied without its quotes; an unclosed quote copies the rest of the
            // pattern.
            if (c == u'"' || c == u'\'') {
                const qsizetype close = pattern.indexOf(c, i + 1);
                const qsizetype end = close < 0 ? pattern.size() : close;
                out += pattern.mid(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            if (c == u'/') {
                out += m_locale.dateSeparator;
                ++i;
                continue;
            }
            if (c == u':') {
                out += m_locale.timeSeparator;
                ++i;
                continue;
            }
            // Matched as a whole before any letter run; the hour decides, so 11 gives am and 12
            // gives pm.
            if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                out += m_parts.hour < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                i += 5;
                continue;
            }
            if (pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                out += m_parts.hour < 12 ? QStringLiteral("a") : QStringLiteral("p");
                i += 3;
                continue;
            }
            const qsizetype n = count(lower);
            const char16_t letter = lower.unicode();
            switch (letter) {
            case u'd':
                if (n == 1)
                    out += QString::number(m_parts.date.day());
                else if (n == 2)
                    out += two(m_parts.date.day());
                else if (n == 3)
                    out += names.dayName(m_parts.date.dayOfWeek(), QLocale::ShortFormat);
                else if (n == 4)
                    out += names.dayName(m_parts.date.dayOfWeek(), QLocale::LongFormat);
                else
                    out += nested(m_locale.shortDateFormat);
                break;
            case u'm':
                // In "hh:mm" the colon leaves m_previous at h, so mm prints minutes; mmm and
                // longer print month names even after an hour.
                if (m_previous == u'h' && n <= 2)
                    out += n == 1 ? QString::number(m_parts.minute) : two(m_parts.minute);
                else if (n == 1)
                    out += QString::number(m_parts.date.month());
                else if (n == 2)
                    out += two(m_parts.date.month());
                else if (n == 3)
                    out += names.monthName(m_parts.date.month(), QLocale::ShortFormat);
                else
                    out += names.monthName(m_parts.date.month(), QLocale::LongFormat);
                break;
            case u'y':
                // One or two y print the year modulo 100 in two digits, and three or more print
                // four zero-padded digits: year 5 gives 05 or 0005.
                out += n <= 2
                           ? two(m_parts.date.year() % 100)
                           : QStringLiteral("%1").arg(m_parts.date.year(), 4, 10, QLatin1Char('0'));
                break;
            case u'h':
                out += n == 1 ? QString::number(m_parts.hour) : two(m_parts.hour);
                break;
            case u'n':
                out += n == 1 ? QString::number(m_parts.minute) : two(m_parts.minute);
                break;
            case u's':
                out += n == 1 ? QString::number(m_parts.second) : two(m_parts.second);
                break;
            case u'z':
                out += n < 3 ? QString::number(m_parts.ms)
                             : QStringLiteral("%1").arg(m_parts.ms, 3, 10, QLatin1Char('0'));
                break;
            case u't':
                out += nested(m_locale.longTimeFormat);
                break;
            case u'c':
                out += nested(m_locale.shortDateFormat + QStringLiteral(" ") +
                              m_locale.longTimeFormat);
                break;
            // Any other character is copied alone and leaves m_previous unchanged.
            default:
                out += c;
                i += 1;
                continue;
            }
            // An m run that follows an hour is recorded as n, the minutes letter, so a further m
            // run reads as a month.
            if (letter != u'm' || m_previous != u'h')
                m_previous = letter;
            else
                m_previous = u'n';
            i += n;
        }
        return out;
    }

private:
    QString nested(const QString& pattern) const
    {
        // Writers exist down to depth 3, where nested() gives empty text, so a locale format that
        // contains t, c or ddddd cannot recurse without end.
        if (m_depth > 2)
            return {};
        return Writer(m_value, m_locale, m_depth + 1).run(pattern);
    }

    Parts m_parts;
    double m_value;
    const Locale& m_locale;
    int m_depth;
    char16_t m_previous = 0;
};

} // namespace

double fromQDateTime(const QDateTime& value)
{
    // Local date and clock fields are used as they stand: noon one day after the epoch gives 1.5.
    const qint64 days = value.date().toJulianDay() - EpochJulianDay;
    const qint64 ms = value.time().msecsSinceStartOfDay();
    return double(days) + double(ms) / double(MsPerDay);
}

QDateTime toQDateTime(double value)
{
    const Parts p = split(value);
    return QDateTime(p.date, QTime(p.hour, p.minute, p.second, p.ms));
}

double now()
{
    return fromQDateTime(QDateTime::currentDateTime());
}

QString format(const QString& pattern, double value, const Locale& locale)
{
    return Writer(value, locale, 0).run(pattern);
}

} // namespace Foundation::DateTime
