/*
 * Runs the Python helper named by KV2_READ_WORKBOOK on a written workbook and parses the JSON it
 * prints into a Workbook. The Workbook's accessors pick cells, column widths and the autofilter
 * out of that JSON by key. WorkbookTest calls openpyxlAvailable before anything else and skips
 * when it is false. A failed or timed-out run comes back as failure text rather than an exception.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// A workbook read back the way a spreadsheet program reads it, by openpyxl
// (Debian's python3-openpyxl, seen by /usr/bin/python3).
namespace ReadBack {

inline const QString Python = QStringLiteral("/usr/bin/python3");

inline bool openpyxlAvailable()
{
    QProcess p;
    p.start(Python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // The module counts as available when the interpreter finishes within 30 s, exits normally and
    // returns 0, which means the import succeeded.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Workbook
{
    QString failure; // empty when the workbook opened
    QJsonObject json;

    // Row 0 is the header. A row or column the JSON lacks gives an empty object, so kind and text
    // then return empty strings.
    QJsonObject cell(int row, int column) const
    {
        return json[QStringLiteral("rows")][row][column].toObject();
    }
    QString kind(int row, int column) const
    {
        return cell(row, column)[QStringLiteral("kind")].toString();
    }
    QJsonValue value(int row, int column) const
    {
        return cell(row, column)[QStringLiteral("value")];
    }
    QString text(int row, int column) const { return value(row, column).toString(); }
    // The width is keyed by column letter such as "A" and is 0 when absent.
    double width(const QString& column) const
    {
        return json[QStringLiteral("widths")][column].toDouble();
    }
    QString autofilter() const { return json[QStringLiteral("autofilter")].toString(); }
    qsizetype rowCount() const { return json[QStringLiteral("rows")].toArray().size(); }
};

inline Workbook read(const QString& path)
{
    QProcess p;
    p.start(Python, {QStringLiteral(KV2_READ_WORKBOOK), path});
    Workbook out;
    // A timeout or a non-zero exit becomes failure text that carries the helper's stderr, and json
    // stays empty.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        out.failure = QStringLiteral("read_workbook.py failed: ") +
                      QString::fromUtf8(p.readAllStandardError());
        return out;
    }
    // Output that does not parse as a JSON object leaves json empty while failure also stays
    // empty.
    out.json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    return out;
}

} // namespace ReadBack
