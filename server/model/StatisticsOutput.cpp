/*
 * Copies chosen rows of a session table into plain lists, then writes them out as text records,
 * pipe-delimited lines or a workbook table. from reads everything through the model's headerData
 * and data, so the output carries any replaced headers, the displayed texts and the ValueRole
 * values, in the order ROWS gives.
 */
#include "StatisticsOutput.h"

#include "SessionTableModel.h"

#include <foundation/Formatter.h>

namespace Server {
namespace {

const QString Crlf = QStringLiteral("\r\n");

} // namespace

OutputTable OutputTable::from(const SessionTableModel& model, const QList<int>& rows)
{
    OutputTable table;
    const int columns = model.columnCount();
    for (int column = 0; column < columns; ++column)
        table.headers << model.headerData(column, Qt::Horizontal).toString();
    for (int row : rows) {
        const Statistics::TSession* session = model.session(row);
        // A row outside the table yields nullptr and is skipped, so the output may hold fewer rows
        // than were asked for.
        if (!session)
            continue;
        Row out;
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model.index(row, column);
            out.texts << model.data(index).toString();
            out.values << Spreadsheet::cellFromVariant(
                model.data(index, SessionTableModel::ValueRole));
        }
        out.details = session->Details;
        table.rows << out;
    }
    return table;
}

QString OutputTable::recordText(bool details) const
{
    // A printf-style pattern: width 20 right-aligns the header and precision 20 cuts it.
    const QString line = QStringLiteral("%20.20s: %s\r\n");
    QString text;
    for (const Row& row : rows) {
        for (qsizetype column = 0; column < headers.size(); ++column)
            text += Foundation::tryFormat(line, {headers[column], row.texts.value(column)}).value();
        text += Crlf;
        if (details) {
            for (const QString& entry : row.details)
                text += entry + Crlf;
            text += Crlf + Crlf;
        }
    }
    return text;
}

QString OutputTable::delimitedText() const
{
    QString text = headers.join(u'|') + Crlf;
    for (const Row& row : rows)
        text += row.texts.join(u'|') + Crlf;
    return text;
}

Spreadsheet::Table OutputTable::workbookTable() const
{
    Spreadsheet::Table table;
    table.header = headers;
    for (const Row& row : rows)
        table.rows << row.values;
    return table;
}

} // namespace Server
