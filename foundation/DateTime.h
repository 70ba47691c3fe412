#pragma once

#include "Locale.h"

#include <QDateTime>
#include <QString>

// Date-time values are local date and time as days since 30 December 1899,
// the time of day being the fraction; a difference of two is a duration,
// printed as the time of day it equals.
namespace Foundation::DateTime {

double now();
double fromQDateTime(const QDateTime& value);
QDateTime toQDateTime(double value);

// Formats with the usual pattern letters: d dd ddd dddd ddddd, m mm mmm
// mmmm (minutes right after an hour), yy yyyy, h hh, n nn, s ss, z zzz,
// t tt c, am/pm a/p; "/" and ":" stand for the locale's separators; text in
// quotes stands as written.
QString format(const QString& pattern, double value, const Locale& locale = Locale::current());

} // namespace Foundation::DateTime
