/*
 * Puts the statistics text on paper. printRecords and previewRecords each build a high-resolution
 * QPrinter carrying DocumentName and hand it to paintRecords. paintRecords sets the record font,
 * lays the heading and text out with layOutText against the printer's page size in device pixels,
 * and draws each run on its page. The preview calls paintRecords again on every paintRequested, so
 * its heading carries the time of that repaint.
 */
#include "RecordPrinter.h"

#include "TextPageLayout.h"

#include <foundation/DateTime.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace Server {
namespace {

const QString DocumentName = QStringLiteral("Вывод статистики");

// Courier New 10 pt. Fontconfig gives Liberation Mono for that name; where
// it would give some other family, Liberation Mono is asked for by name.
QFont recordFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(10);
    font.setStyleHint(QFont::TypeWriter);
    // QFontInfo reports the family that was actually matched, not the one asked for, so this check
    // sees whatever fontconfig put in its place.
    const QString family = QFontInfo(font).family();
    if (family != QLatin1String("Courier New") && family != QLatin1String("Liberation Mono"))
        font.setFamily(QStringLiteral("Liberation Mono"));
    return font;
}

} // namespace

QStringList printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

QString printHeading(double now, const Foundation::Locale& locale)
{
    return QStringLiteral("Напечатано из Сервера Статистики ") +
           Foundation::DateTime::format(locale.shortDateFormat, now, locale) + u' ' +
           Foundation::DateTime::format(locale.longTimeFormat, now, locale);
}

bool paintRecords(QPrinter& printer, const QString& heading, const QString& text)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(recordFont());
    // The metrics are taken from the painter after setFont, so heights and widths are in the
    // printer's device units, the same units as printer.width() and printer.height().
    const QFontMetrics fontMetrics = painter.fontMetrics();
    const TextMetrics metrics{fontMetrics.height(), fontMetrics.averageCharWidth(),
                              [&fontMetrics](QStringView piece) {
                                  return fontMetrics.horizontalAdvance(piece.toString());
                              }};
    // The heading is joined to the text with "\r\n", so layOutText treats it as the first line of
    // the first page.
    const QList<TextRun> runs = layOutText(heading + QStringLiteral("\r\n") + text, metrics,
                                           QSize(printer.width(), printer.height()));
    int page = 0;
    for (const TextRun& run : runs) {
        // Runs are drawn in page order, and one new page is begun for each page number passed. A
        // run on page 2 that follows runs on page 0 begins two pages, leaving page 1 blank.
        for (; page < run.page; ++page) {
            if (!printer.newPage())
                return false;
        }
        // drawText places text by its baseline, so the font's ascent is added to the run's top
        // edge.
        painter.drawText(run.x, run.y + fontMetrics.ascent(), run.text);
    }
    return painter.end();
}

bool printRecords(const QString& printerName, const QString& text)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        return false;
    printer.setDocName(DocumentName);
    // Painting can succeed while the job still fails, so the printer's state is checked once
    // painting has ended.
    return paintRecords(printer, printHeading(Foundation::DateTime::now()), text) &&
           printer.printerState() != QPrinter::Error;
}

void previewRecords(QWidget* parent, const QString& printerName, const QString& text)
{
    QPrinter printer(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution);
    printer.setDocName(DocumentName);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Просмотр перед печатью"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&text](QPrinter* target) {
                         paintRecords(*target, printHeading(Foundation::DateTime::now()), text);
                     });
    dialog.exec();
}

} // namespace Server
