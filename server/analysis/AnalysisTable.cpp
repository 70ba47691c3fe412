/*
 * Builds the item analysis as a spreadsheet table and turns such a table into tab-separated
 * clipboard text. analysisTable puts each question's six figures in the first six columns and each
 * of its variants on the rows below, shifted right by six empty cells. analysisText then writes
 * every cell as text: numbers through the locale, texts with their tabs and line breaks blanked.
 */
#include "AnalysisTable.h"

#include <foundation/Formatter.h>

#include <QRegularExpression>

#include <cmath>

namespace Server {
namespace {

// Rounds half away from zero at DECIMALS places: 0.25 at one decimal is round(2.5) / 10 = 0.3, and
// 12.34 is round(123.4) / 10 = 12.3.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

QStringList analysisHeader()
{
    return {
        QStringLiteral("Тема"),
        QStringLiteral("Вопрос"),
        QStringLiteral("Ответов"),
        QStringLiteral("Решаемость, %"),
        QStringLiteral("Верно полностью, %"),
        QStringLiteral("Дискриминация"),
        QStringLiteral("Вариант"),
        QStringLiteral("Верный"),
        QStringLiteral("Выбрали, %"),
    };
}

Spreadsheet::Table analysisTable(const QList<QuestionStats>& questions)
{
    Spreadsheet::Table table;
    table.header = analysisHeader();
    // Six empty cells put a variant's text, right mark and share under the header's seventh to
    // ninth columns.
    const QList<Spreadsheet::Cell> indent(6, QString());
    for (const QuestionStats& q : questions) {
        table.rows.append({q.topics, q.text, double(q.answered), rounded(q.facility, 1),
                           rounded(q.whollyRight, 1),
                           q.discrimination ? Spreadsheet::Cell(rounded(*q.discrimination, 2))
                                            : Spreadsheet::Cell(QString())});
        for (const QuestionStats::Variant& v : q.variants) {
            QList<Spreadsheet::Cell> row = indent;
            row << v.text << (v.right ? QStringLiteral("+") : QString()) << rounded(v.share, 1);
            table.rows.append(row);
        }
    }
    return table;
}

QString analysisText(const Spreadsheet::Table& table, const Foundation::Locale& locale)
{
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]"));
    const auto text = [&locale](const Spreadsheet::Cell& cell) {
        // A number the formatter refuses becomes an empty cell rather than failing the whole text.
        if (const double* number = std::get_if<double>(&cell))
            return Foundation::tryFormat(QStringLiteral("%g"), {*number}, locale)
                .value_or(QString());
        return std::get<QString>(cell);
    };
    QString out = table.header.join(u'\t') + QStringLiteral("\r\n");
    for (const QList<Spreadsheet::Cell>& row : table.rows) {
        QStringList cells;
        for (const Spreadsheet::Cell& cell : row)
            cells << text(cell).replace(breaks, QStringLiteral(" "));
        out += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace Server
