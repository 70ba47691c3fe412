#pragma once

#include "Locale.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace Foundation {

// The printf-like formatting of message texts. Texts may come from a
// language file, so they are never handed to printf: the conversions are
// parsed here, checked against the arguments' kinds and count, and each is
// formatted on its own with the locale's decimal separator.
//
// Supported: %d %i %u %x %X (integers), %f %e %E %g %G (reals), %s (text),
// %% ; flags "-+ 0#", a width and a precision of up to three digits each.
using FormatArg = std::variant<long long, double, QString>;
enum class ArgKind
{
    Integer,
    Real,
    Text
};

// The kinds of the conversions of a format in order, or nullopt when the
// format is malformed (an unknown conversion, "%n", a "*" width ...).
std::optional<QList<ArgKind>> conversionKinds(const QString& format);

// The formatted text, or nullopt when the conversions do not fit the
// arguments in kind and count.
std::optional<QString> tryFormat(const QString& format, const QList<FormatArg>& args,
                                 const Locale& locale = Locale::current());

// Whether TEXT (a language file's replacement) has the conversions of
// DEFAULT_TEXT, in kind and order: only then may it stand in for it.
bool sameConversions(const QString& text, const QString& defaultText);

// Formats TEXT (a language file's replacement) when its conversions match
// those of DEFAULT_TEXT and fit the arguments; DEFAULT_TEXT otherwise.
QString formatMessage(const QString& text, const QString& defaultText, const QList<FormatArg>& args,
                      const Locale& locale = Locale::current());

} // namespace Foundation
