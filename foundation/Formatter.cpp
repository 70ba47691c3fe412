/*
 * Formats printf-style messages whose text may be a translation of a default. parse() splits a
 * format into literals and conversions, accepting only d i u x X, f e E g G and s, with bounded
 * flags, width and precision. tryFormat() fills each conversion from a FormatArg of the matching
 * kind and fails on any mismatch or any difference in count. Numbers go through snprintf in the C
 * locale, and the decimal point is then swapped for the Locale's own; text is truncated and padded
 * by hand.
 */
#include "Formatter.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>

namespace Foundation {
namespace {

// Three digits at most, so parse() rejects a width or precision of 1000 or more, which keeps
// snprintf's output within cFormat's buffer.
constexpr int MaxFieldDigits = 3; // width and precision stay below 1000

struct Conversion
{
    QString flags;
    int width = -1;
    int precision = -1;
    char type = 0;
    ArgKind kind = ArgKind::Integer;
};

struct Piece
{
    QString literal;                      // when not a conversion
    std::optional<Conversion> conversion; // when a conversion
};

std::optional<int> readNumber(const QString& f, qsizetype& i)
{
    int value = 0;
    int digits = 0;
    while (i < f.size() && f[i].isDigit() && f[i].unicode() < 128) {
        if (++digits > MaxFieldDigits)
            return std::nullopt;
        value = value * 10 + (f[i].unicode() - u'0');
        ++i;
    }
    return value;
}

std::optional<QList<Piece>> parse(const QString& f)
{
    QList<Piece> pieces;
    QString literal;
    qsizetype i = 0;
    while (i < f.size()) {
        if (f[i] != u'%') {
            literal += f[i++];
            continue;
        }
        ++i;
        if (i < f.size() && f[i] == u'%') {
            literal += u'%';
            ++i;
            continue;
        }
        Conversion c;
        while (i < f.size() && QStringView(u"-+ 0#").contains(f[i]))
            c.flags += f[i++];
        // Flags may repeat in any order, but six or more, as in %------d, reject the whole format.
        if (c.flags.size() > 5)
            return std::nullopt;
        if (i < f.size() && f[i].isDigit()) {
            const auto w = readNumber(f, i);
            if (!w)
                return std::nullopt;
            c.width = *w;
        }
        // A dot without digits gives precision 0, as printf reads "%.f".
        if (i < f.size() && f[i] == u'.') {
            ++i;
            const auto p = readNumber(f, i);
            if (!p)
                return std::nullopt;
            c.precision = *p;
        }
        while (i < f.size() && (f[i] == u'l' || f[i] == u'h' || f[i] == u'L'))
            ++i;
        // A format that ends inside a conversion, such as "50%", is rejected.
        if (i >= f.size())
            return std::nullopt;
        const char16_t t = f[i++].unicode();
        switch (t) {
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
            c.kind = ArgKind::Integer;
            break;
        case u'f':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            c.kind = ArgKind::Real;
            break;
        case u's':
            c.kind = ArgKind::Text;
            break;
        default:
            return std::nullopt; // %n, %p, %*, %c and anything unknown
        }
        c.type = char(t);
        if (!literal.isEmpty())
            pieces.append({literal, std::nullopt});
        literal.clear();
        pieces.append({QString(), c});
    }
    if (!literal.isEmpty())
        pieces.append({literal, std::nullopt});
    return pieces;
}

// printf of one validated number conversion in the C locale.
template <class T> QString cFormat(const Conversion& c, const char* length, T value)
{
    std::string conversion = "%" + c.flags.toStdString();
    if (c.width >= 0)
        conversion += std::to_string(c.width);
    if (c.precision >= 0)
        conversion += "." + std::to_string(c.precision);
    conversion += length;
    conversion += c.type == 'i' ? 'd' : c.type;

    // Built once. uselocale switches only this thread to the C locale so snprintf always prints
    // '.', and the previous locale is put back before returning.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(cLocale);
    char buffer[1100]; // width and precision below 1000, plus a double's digits
    int n = std::snprintf(buffer, sizeof buffer, conversion.c_str(), value);
    uselocale(previous);
    if (n < 0)
        return {};
    // snprintf returns the length it wanted, which can exceed the buffer; the copy is capped at
    // what was actually written.
    return QString::fromLatin1(buffer, qMin<int>(n, int(sizeof buffer) - 1));
}

QString formatText(const Conversion& c, QString text)
{
    // Precision cuts the text to that many UTF-16 units, and width pads it with spaces, on the
    // right when the flag is '-': "%-5.3s" of "abcdef" gives "abc  ".
    if (c.precision >= 0)
        text.truncate(c.precision);
    if (c.width > text.size()) {
        const QString pad(c.width - text.size(), u' ');
        text = c.flags.contains(u'-') ? text + pad : pad + text;
    }
    return text;
}

} // namespace

std::optional<QList<ArgKind>> conversionKinds(const QString& format)
{
    const auto pieces = parse(format);
    if (!pieces)
        return std::nullopt;
    QList<ArgKind> kinds;
    for (const Piece& p : *pieces) {
        if (p.conversion)
            kinds.append(p.conversion->kind);
    }
    return kinds;
}

std::optional<QString> tryFormat(const QString& format, const QList<FormatArg>& args,
                                 const Locale& locale)
{
    const auto pieces = parse(format);
    if (!pieces)
        return std::nullopt;
    QString out;
    qsizetype next = 0;
    for (const Piece& p : *pieces) {
        if (!p.conversion) {
            out += p.literal;
            continue;
        }
        if (next >= args.size())
            return std::nullopt;
        const Conversion& c = *p.conversion;
        const FormatArg& arg = args[next++];
        switch (c.kind) {
        case ArgKind::Integer: {
            // The argument's alternative must match the conversion's kind; a double passed for %d
            // fails the whole format.
            const auto* v = std::get_if<long long>(&arg);
            if (!v)
                return std::nullopt;
            // Signed conversions print the full 64-bit value, while unsigned ones keep only the
            // low 32 bits, so -1 prints 4294967295 with %u and ffffffff with %x.
            if (c.type == 'd' || c.type == 'i')
                out += cFormat(c, "ll", *v);
            else // unsigned conversions see the 32-bit value
                out += cFormat(c, "ll", static_cast<unsigned long long>(std::uint32_t(*v)));
            break;
        }
        case ArgKind::Real: {
            const auto* v = std::get_if<double>(&arg);
            if (!v)
                return std::nullopt;
            QString text = cFormat(c, "", *v);
            // Every '.' is replaced, so "%.2f" of 3.14159 prints 3,14 when the separator is a
            // comma.
            text.replace(u'.', locale.decimalSeparator);
            out += text;
            break;
        }
        case ArgKind::Text: {
            const auto* v = std::get_if<QString>(&arg);
            if (!v)
                return std::nullopt;
            out += formatText(c, *v);
            break;
        }
        }
    }
    if (next != args.size())
        return std::nullopt;
    return out;
}

bool sameConversions(const QString& text, const QString& defaultText)
{
    // Only the sequence of kinds is compared, so a translation may change flags, width or %d to
    // %x, but not the number or order of conversions. Two formats that both fail to parse also
    // compare equal.
    return text == defaultText || conversionKinds(text) == conversionKinds(defaultText);
}

QString formatMessage(const QString& text, const QString& defaultText, const QList<FormatArg>& args,
                      const Locale& locale)
{
    // A translation is tried only when it differs from the default and passes sameConversions. If
    // it still fails to format, the default is used, and if the default fails as well its text is
    // returned unformatted.
    if (text != defaultText && sameConversions(text, defaultText)) {
        if (auto result = tryFormat(text, args, locale))
            return *result;
    }
    return tryFormat(defaultText, args, locale).value_or(defaultText);
}

} // namespace Foundation
