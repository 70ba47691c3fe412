#pragma once

#include <spreadsheet/Table.h>

#include <QString>

#include <functional>

// The shell's "open" verb, and tables shown in the spreadsheet program
// through it.
namespace Widgets {

// Opens the file in the program the desktop has for its type. A failure is
// ignored.
void openWithShell(const QString& path);
// Replaces what openWithShell does, for tests (offscreen, the desktop's
// launcher is never reached); an empty function brings the shell back.
void setOpenVerb(std::function<void(const QString&)> verb);

// Writes TABLE as the workbook FILE_NAME (such as "KV2_EXPT.xlsx") in a
// fresh folder of its own under the temporary folder, so that a copy still
// open in a spreadsheet program never blocks the next, and opens it with
// the open verb. False, with what failed in ERROR, when the workbook could
// not be written; nothing is opened then.
bool openAsWorkbook(const Spreadsheet::Table& table, const QString& fileName,
                    QString* error = nullptr);

// Shows the statistics file in the spreadsheet program as a workbook; when
// it cannot be read or the workbook not written, opens the file itself with
// the open verb. Says nothing either way, and never changes the file.
void showStatistics(const QString& statisticsFile);

} // namespace Widgets
