#pragma once

#include "ItemAnalysis.h"

#include <foundation/Locale.h>
#include <spreadsheet/Table.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace Server {

// The item analysis as a table, for a workbook or the clipboard: a row for
// each question in the given order (its topics, text, answers, facility,
// wholly-right share and discrimination, empty when not shown), each
// followed by a row for each of its variants (its text, "+" when right, and
// the share that chose it) in the last three columns. Shares and facility
// are percents rounded to one decimal, discrimination to two. The header is
// the built-in Russian one; a caller may put a language's in its place.
Spreadsheet::Table analysisTable(const QList<QuestionStats>& questions);
// The built-in header of analysisTable, a text for each of its nine
// columns.
QStringList analysisHeader();

// TABLE, made by analysisTable, as plain text for the clipboard: a line a
// row, the header first, its cells joined by tabs (so that it pastes into a
// spreadsheet's columns), numbers with LOCALE's decimal separator, lines
// ended by CR LF. A tab or a line break inside a text becomes a blank.
QString analysisText(const Spreadsheet::Table& table,
                     const Foundation::Locale& locale = Foundation::Locale::current());

} // namespace Server
