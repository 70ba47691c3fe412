#pragma once

#include <spreadsheet/Table.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace Server {

class SessionTableModel;

// The works chosen for output, as the table shows them: the column
// headers, and for each chosen row its cells' texts, their values and the
// work's answer reports.
struct OutputTable
{
    struct Row
    {
        QStringList texts; // the caption and the 14 cells, as shown
        QList<Spreadsheet::Cell> values;
        QStringList details;
    };
    QStringList headers;
    QList<Row> rows;

    // ROWS are the chosen rows of MODEL, in the order the table shows them.
    static OutputTable from(const SessionTableModel& model, const QList<int>& rows);

    // One record a work: a line a column, the header right-aligned in 20
    // characters (cut to 20), ": " and the cell; an empty line; with
    // DETAILS, the work's answer reports, a line each, and an empty line
    // twice. Lines end with CR LF.
    QString recordText(bool details) const;
    // The headers joined by "|", then one line a work, its cells joined by
    // "|"; lines end with CR LF. A "|" inside a cell is written as it is.
    QString delimitedText() const;
    // The headers and the works' values, for a workbook.
    Spreadsheet::Table workbookTable() const;
};

} // namespace Server
