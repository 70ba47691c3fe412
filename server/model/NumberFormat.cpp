#include "NumberFormat.h"

#include <cmath>

namespace Server {

QString formatNumber(double value, const Foundation::Locale& locale)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Qt's general form rounds the value to two digits and picks fixed or
    // exponent form by the same bounds; only the exponent's spelling
    // ("1e+02") and the separator differ.
    QString text = QString::number(value, 'g', 2);
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0)
        text = text.left(e) + u'E' + QString::number(text.mid(e + 1).toInt());
    text.replace(u'.', locale.decimalSeparator);
    return text;
}

} // namespace Server
