#pragma once

#include <foundation/Locale.h>

#include <QString>

namespace Server {

// The session table's number format: the shortest general form with at most
// two significant digits, rounded half away from zero, trailing zeros and a
// bare decimal separator dropped, with the locale's decimal separator. A
// value that needs more than two digits before the separator, or lies below
// 0.0001, comes out in exponent form with a plain exponent ("1E2", "1,2E2",
// "5E-5"); the values no number has come out as "NAN", "INF" and "-INF".
QString formatNumber(double value,
                     const Foundation::Locale& locale = Foundation::Locale::current());

} // namespace Server
