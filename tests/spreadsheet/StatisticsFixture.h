#pragma once

#include <foundation/Language.h>
#include <foundation/Locale.h>
#include <station/engine/StatisticsFile.h>

#include <QString>

// A statistics file as stations write it: the built-in header and result
// line format, formatted with a station's locale and appended by the
// stations' own writer.
namespace StatisticsFixture {

struct Work
{
    QString name;
    double points;
    long long count;
    QString schoolMark;
    QString start, spent, average, end, date;
    QString topics;
};

inline Foundation::Locale stationLocale(const QString& decimal)
{
    Foundation::Locale l;
    l.decimalSeparator = decimal;
    return l;
}

inline void append(const QString& path, const Work& w, const Foundation::Locale& locale)
{
    const Foundation::TLanguage builtIn{QString()};
    const QString line =
        builtIn.format(Foundation::Msg::rsStatFmt,
                       {w.name, QStringLiteral("К"), w.points, w.count, w.points / double(w.count),
                        w.points * 5 / double(w.count), w.schoolMark, w.start, w.spent, w.average,
                        w.end, w.date, QStringLiteral("PC12"), QStringLiteral("pupil"), w.topics},
                       locale);
    Station::StatisticsFile::append(path, builtIn.text(Foundation::Msg::rsStatFmtHdr), line);
}

// Two works of stations with a decimal comma and a decimal point.
inline void writeTwoWorks(const QString& path)
{
    append(path,
           {QStringLiteral("Иванов Пётр"), 4.5, 6, QStringLiteral("4-"), QStringLiteral("10:00:00"),
            QStringLiteral("00:20:41"), QStringLiteral("00:03:26"), QStringLiteral("10:20:41"),
            QStringLiteral("11.12.2001"), QStringLiteral("Алгебра;Геометрия")},
           stationLocale(QStringLiteral(",")));
    append(path,
           {QStringLiteral("Петрова-Водкина Анна-Мария Константиновна"), 4.5, 5,
            QStringLiteral("5-"), QStringLiteral("9:05:00"), QStringLiteral("01:02:03"),
            QStringLiteral("00:12:24"), QStringLiteral("10:07:03"), QStringLiteral("12/11/2001"),
            QStringLiteral("Тригонометрия | углы")},
           stationLocale(QStringLiteral(".")));
}

} // namespace StatisticsFixture
