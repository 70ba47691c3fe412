#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <variant>

// A table of typed cells, the one form in which every table of both
// programs becomes a spreadsheet.
namespace Spreadsheet {

// Text, a number, a time of day (or a duration shorter than a day) or a
// date.
using Cell = std::variant<QString, double, QTime, QDate>;

// A header row and the rows below it. A row may be shorter or longer than
// the header.
struct Table
{
    QStringList header;
    QList<QList<Cell>> rows;
};

// A text, any number, a time or a date as the matching cell; anything else
// as its text.
Cell cellFromVariant(const QVariant& value);

} // namespace Spreadsheet
