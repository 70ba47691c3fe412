#include "Workbook.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <locale.h>
#include <vector>
#include <xlsxwriter.h>

namespace Spreadsheet {
namespace {

// libxlsxwriter prints numbers (cell values, column widths) with the
// calling thread's numeric locale; under a locale with a decimal comma the
// sheet's XML would read "2,5" and no program would open the workbook. The
// calling thread therefore writes in the C locale (its numeric part is
// what matters) and gets its own back afterwards; other threads keep
// theirs.
class CNumericLocale
{
public:
    CNumericLocale() : m_c(newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr)))
    {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CNumericLocale()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

    bool active() const { return m_c != locale_t(nullptr); }

private:
    locale_t m_c;
    locale_t m_previous = locale_t(nullptr);
};

constexpr char TimeFormat[] = "hh:mm:ss";
constexpr char DateFormat[] = "dd.mm.yyyy";
// The header's autofilter button takes about two characters of its cell.
constexpr int FilterButtonWidth = 2;

QString cutToCell(const QString& text)
{
    if (text.size() <= MaxCellText)
        return text;
    qsizetype n = MaxCellText;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

class SheetWriter
{
public:
    SheetWriter(lxw_workbook* workbook, lxw_worksheet* sheet, int columns)
        : m_sheet(sheet), m_bold(workbook_add_format(workbook)),
          m_time(workbook_add_format(workbook)), m_date(workbook_add_format(workbook)),
          m_widths(std::size_t(columns), 0)
    {
        format_set_bold(m_bold);
        format_set_num_format(m_time, TimeFormat);
        format_set_num_format(m_date, DateFormat);
    }

    void writeHeader(const QStringList& header)
    {
        for (int col = 0; col < int(m_widths.size()) && col < header.size(); ++col) {
            const QString text = cutToCell(header[col]);
            if (!text.isEmpty())
                note(col,
                     worksheet_write_string(m_sheet, 0, lxw_col_t(col), text.toUtf8().constData(),
                                            m_bold),
                     int(text.size()) + FilterButtonWidth);
        }
    }

    void writeRow(lxw_row_t row, const QList<Cell>& cells)
    {
        for (int col = 0; col < int(m_widths.size()) && col < cells.size(); ++col)
            std::visit([&](const auto& value) { write(row, col, value); }, cells[col]);
    }

    // The autofilter and the column widths, once every cell is written.
    void finish(lxw_row_t lastRow)
    {
        const int columns = int(m_widths.size());
        if (columns == 0)
            return;
        track(worksheet_autofilter(m_sheet, 0, 0, lastRow, lxw_col_t(columns - 1)));
        for (int col = 0; col < columns; ++col) {
            if (m_widths[std::size_t(col)] > 0) {
                const int width = std::min(MaxColumnWidth, m_widths[std::size_t(col)] + 1);
                track(
                    worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr));
            }
        }
    }

    lxw_error firstError() const { return m_error; }

private:
    void write(lxw_row_t row, int col, const QString& value)
    {
        const QString text = cutToCell(value);
        if (!text.isEmpty())
            note(col,
                 worksheet_write_string(m_sheet, row, lxw_col_t(col), text.toUtf8().constData(),
                                        nullptr),
                 int(text.size()));
    }
    void write(lxw_row_t row, int col, double value)
    {
        // The sheet's XML has no form for an infinity or a NaN.
        if (!std::isfinite(value))
            return write(row, col, QString::number(value));
        note(col, worksheet_write_number(m_sheet, row, lxw_col_t(col), value, nullptr),
             int(QString::number(value).size()));
    }
    void write(lxw_row_t row, int col, const QTime& value)
    {
        if (!value.isValid())
            return;
        const double dayFraction = value.msecsSinceStartOfDay() / 86400000.0;
        note(col, worksheet_write_number(m_sheet, row, lxw_col_t(col), dayFraction, m_time),
             int(sizeof TimeFormat) - 1);
    }
    void write(lxw_row_t row, int col, const QDate& value)
    {
        if (!value.isValid())
            return;
        // A sheet's dates run from 1900 to 9999.
        if (value.year() < 1900 || value.year() > 9999)
            return write(row, col, value.toString(Qt::ISODate));
        lxw_datetime date{value.year(), value.month(), value.day(), 0, 0, 0.0};
        note(col, worksheet_write_datetime(m_sheet, row, lxw_col_t(col), &date, m_date),
             int(sizeof DateFormat) - 1);
    }

    void note(int col, lxw_error result, int shownWidth)
    {
        track(result);
        int& width = m_widths[std::size_t(col)];
        width = std::max(width, shownWidth);
    }
    void track(lxw_error result)
    {
        if (m_error == LXW_NO_ERROR)
            m_error = result;
    }

    lxw_worksheet* m_sheet;
    lxw_format* m_bold;
    lxw_format* m_time;
    lxw_format* m_date;
    std::vector<int> m_widths;
    lxw_error m_error = LXW_NO_ERROR;
};

} // namespace

bool writeWorkbook(const QString& path, const Table& table, QString* error)
{
    const auto fail = [&](const QString& what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, what);
        return false;
    };
    const CNumericLocale cLocale;
    if (!cLocale.active())
        return fail(QStringLiteral("the C numeric locale is not available"));

    qsizetype columns = table.header.size();
    for (const QList<Cell>& row : table.rows)
        columns = std::max(columns, row.size());
    columns = std::min<qsizetype>(columns, MaxColumns);
    const qsizetype rows = std::min<qsizetype>(table.rows.size(), MaxRows - 1);

    // Rows go to disk as they are written (constant memory), into temporary
    // files beside the workbook, where there is room for the workbook too.
    const QByteArray file = QFile::encodeName(path);
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();
    lxw_workbook* workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return fail(QStringLiteral("the workbook could not be created"));

    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    if (!worksheet) {
        workbook_close(workbook);
        return fail(QStringLiteral("the sheet could not be created"));
    }
    SheetWriter sheet(workbook, worksheet, int(columns));
    sheet.writeHeader(table.header);
    for (qsizetype r = 0; r < rows; ++r)
        sheet.writeRow(lxw_row_t(r + 1), table.rows[r]);
    sheet.finish(lxw_row_t(rows));
    const lxw_error written = sheet.firstError();
    // Closing writes the file and frees the workbook, whatever went before.
    const lxw_error closed = workbook_close(workbook);
    if (written != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(written)));
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));
    return true;
}

} // namespace Spreadsheet
