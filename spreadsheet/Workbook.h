#pragma once

#include "Table.h"

#include <QString>

namespace Spreadsheet {

// The most columns and rows one sheet holds; what lies beyond is left out.
inline constexpr int MaxColumns = 16384;
inline constexpr qsizetype MaxRows = 1048576;
// The most characters one cell holds; a longer text is cut.
inline constexpr qsizetype MaxCellText = 32767;
// Columns are fitted to their longest text, up to this many characters.
inline constexpr int MaxColumnWidth = 80;

// Writes TABLE as the one sheet of a new workbook (.xlsx) at PATH: the
// header row bold, an autofilter over the header and every row and column,
// texts as texts, numbers as numbers, times as times ("hh:mm:ss"), dates as
// dates ("dd.mm.yyyy"), each column as wide as the longest text it shows.
// False, with the path and what failed in ERROR, when the workbook could
// not be written.
bool writeWorkbook(const QString& path, const Table& table, QString* error = nullptr);

} // namespace Spreadsheet
