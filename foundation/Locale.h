#pragma once

#include <QString>

namespace Foundation {

// The regional settings the system formats with: separators, the short
// date format and the long time format (in the pattern letters of
// DateTimeFormat), and the Windows-style three-letter language abbreviation
// that names language files (empty for the C and POSIX locales, which mean
// the built-in texts). One process-wide object, replaceable in tests.
struct Locale
{
    QString decimalSeparator = QStringLiteral(".");
    QString dateSeparator = QStringLiteral("/");
    QString timeSeparator = QStringLiteral(":");
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString languageAbbreviation = QStringLiteral("ENU");

    // Derived from QLocale::system().
    static Locale fromSystem();
    // Derived from a locale name such as "ru_RU".
    static Locale fromName(const QString& name);

    static const Locale& current();
    static void setCurrent(const Locale& locale);
};

} // namespace Foundation
