#pragma once

#include "Table.h"
#include "Workbook.h"

#include <foundation/Result.h>

#include <QByteArray>
#include <QString>

// The statistics file "STAT_KV2.TXT" as a table: its first line the header,
// every further line a row. Fields are separated by "|" and trimmed; the
// fifteenth (the topics) runs to the line's end. By their place in the
// line, the points, the count of questions, the average and the mark value
// become numbers (read with "," or "." as the decimal separator, since
// stations of different locales write to one file), the four times become
// times and the date a date, each only when it reads as one; everything
// else stays text. Stations end the file at a Ctrl-Z within its last 128
// bytes, so the table ends there too; elsewhere a Ctrl-Z, like any control
// character, is a blank, as stations write them. Empty lines are skipped.
namespace Spreadsheet {

inline constexpr int StatisticsFieldCount = 15;
// Rows after this many are not read: no sheet holds more below its header.
inline constexpr qsizetype MaxStatisticsRows = MaxRows - 1;
// A longer line keeps its first bytes; the rest is skipped.
inline constexpr qsizetype MaxStatisticsLineBytes = 1 << 20;

// Reads the file line by line, never writing to it; fails when it cannot
// be opened or read.
Foundation::Result<Table> readStatisticsTable(const QString& path);
// The same for the file's bytes.
Table statisticsTableFromBytes(const QByteArray& bytes);

} // namespace Spreadsheet
