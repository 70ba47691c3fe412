#include "Locale.h"

#include <QLocale>

#include <optional>

namespace Foundation {
namespace {

// Windows-style abbreviations where they differ from the ISO 639-2
// terminology code in capitals. The C and POSIX locales, and a language
// without a code, have none: they mean the built-in texts.
QString languageAbbreviation(const QLocale& locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {};
    struct WindowsName
    {
        QLocale::Language language;
        QLocale::Territory territory; // AnyTerritory: every territory
        const char* abbreviation;
    };
    static constexpr WindowsName windowsNames[] = {
        {QLocale::English, QLocale::UnitedStates, "ENU"},
        {QLocale::English, QLocale::UnitedKingdom, "ENG"},
        {QLocale::English, QLocale::Canada, "ENC"},
        {QLocale::English, QLocale::Australia, "ENA"},
        {QLocale::English, QLocale::AnyTerritory, "ENU"},
        {QLocale::German, QLocale::Switzerland, "DES"},
        {QLocale::German, QLocale::Austria, "DEA"},
        {QLocale::German, QLocale::AnyTerritory, "DEU"},
        {QLocale::French, QLocale::Canada, "FRC"},
        {QLocale::French, QLocale::AnyTerritory, "FRA"},
        {QLocale::Spanish, QLocale::AnyTerritory, "ESP"},
        {QLocale::Belarusian, QLocale::AnyTerritory, "BEL"},
        {QLocale::Kazakh, QLocale::AnyTerritory, "KKZ"},
        {QLocale::Polish, QLocale::AnyTerritory, "PLK"},
        {QLocale::Czech, QLocale::AnyTerritory, "CSY"},
        {QLocale::Chinese, QLocale::AnyTerritory, "CHS"},
    };
    for (const auto& s : windowsNames) {
        if (s.language == locale.language() &&
            (s.territory == QLocale::AnyTerritory || s.territory == locale.territory()))
            return QString::fromLatin1(s.abbreviation);
    }
    const QString code = QLocale::languageToCode(locale.language(), QLocale::ISO639Part2T);
    return code.size() == 3 ? code.toUpper() : QString();
}

// Qt's format letters to ours: minutes are "nn", hours "hh", and the time
// zone and a leading day name are dropped.
QString timePattern(QString qt)
{
    qt.remove(u't');
    qt.replace(u'H', u'h');
    qt.replace(QLatin1String("mm"), QLatin1String("nn"));
    qt.replace(QLatin1String("AP"), QLatin1String("am/pm"));
    qt.replace(QLatin1String("ap"), QLatin1String("am/pm"));
    return qt.trimmed();
}

QString datePattern(QString qt)
{
    qt.replace(QLatin1String("MMMM"), QLatin1String("mmmm"));
    qt.replace(QLatin1String("MMM"), QLatin1String("mmm"));
    qt.replace(QLatin1String("MM"), QLatin1String("mm"));
    qt.replace(u'M', u'm');
    return qt;
}

// The first character of a format that is neither a pattern letter nor a
// quote: the separator the locale uses.
QString separatorIn(const QString& format, const QString& fallback)
{
    for (QChar c : format) {
        if (!c.isLetter() && c != u'\'' && c != u' ')
            return QString(c);
    }
    return fallback;
}

Locale fromQLocale(const QLocale& q)
{
    Locale l;
    l.decimalSeparator = q.decimalPoint();
    const QString shortDate = q.dateFormat(QLocale::ShortFormat);
    const QString longTime = q.timeFormat(QLocale::LongFormat);
    l.dateSeparator = separatorIn(shortDate, QStringLiteral("/"));
    l.timeSeparator = separatorIn(longTime, QStringLiteral(":"));
    QString date = datePattern(shortDate);
    date.replace(l.dateSeparator, QStringLiteral("/"));
    l.shortDateFormat = date;
    QString time = timePattern(longTime);
    time.replace(l.timeSeparator, QStringLiteral(":"));
    l.longTimeFormat = time;
    l.languageAbbreviation = languageAbbreviation(q);
    return l;
}

std::optional<Locale>& override()
{
    static std::optional<Locale> locale;
    return locale;
}

} // namespace

Locale Locale::fromSystem()
{
    return fromQLocale(QLocale::system());
}
Locale Locale::fromName(const QString& name)
{
    return fromQLocale(QLocale(name));
}

const Locale& Locale::current()
{
    if (!override())
        override() = fromSystem();
    return *override();
}

void Locale::setCurrent(const Locale& locale)
{
    override() = locale;
}

} // namespace Foundation
