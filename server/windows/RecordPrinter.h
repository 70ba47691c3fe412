#pragma once

#include <foundation/Locale.h>

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// The printer destination of the statistics output: the record layout goes
// to a printer as a text print job, in Courier New 10 pt, laid out by
// layOutText under a heading line.
namespace Server {

// The system's printers, and the current default one (empty when there is
// none).
QStringList printerNames();
QString defaultPrinterName();

// The first line of a printout: "Напечатано из Сервера Статистики " and the
// date-time NOW in LOCALE's short date and long time format.
QString printHeading(double now, const Foundation::Locale& locale = Foundation::Locale::current());

// Draws the heading line and then TEXT (lines separated by "\r\n" or "\n")
// onto PRINTER, from its first page on. False when the printer cannot be
// painted on or a page cannot be begun.
bool paintRecords(QPrinter& printer, const QString& heading, const QString& text);

// Prints TEXT under a heading with the present date and time on the printer
// named PRINTER_NAME. False when there is no such printer or the job cannot
// be made; a job once handed over is left to the printing system.
bool printRecords(const QString& printerName, const QString& text);

// Shows, modally over PARENT, what printRecords would print on PRINTER_NAME,
// from where the teacher may also print it. Without such a printer the
// preview is of the default printer's pages, or of PDF pages when no
// printer is installed.
void previewRecords(QWidget* parent, const QString& printerName, const QString& text);

} // namespace Server
