#include "StatisticsTable.h"

#include <foundation/Codec.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

namespace Spreadsheet {
namespace {

enum class Kind
{
    Text,
    Number,
    Time,
    Date
};

// What each field of a result line holds: name, mode, points, count of
// questions, average, mark value, school mark, start time, time of work,
// average time, end time, end date, computer, user, topics. The school
// mark ("4-") is text.
constexpr std::array<Kind, StatisticsFieldCount> FieldKinds = {
    Kind::Text,   Kind::Text, Kind::Number, Kind::Number, Kind::Number,
    Kind::Number, Kind::Text, Kind::Time,   Kind::Time,   Kind::Time,
    Kind::Time,   Kind::Date, Kind::Text,   Kind::Text,   Kind::Text,
};

constexpr char CtrlZ = 26;
constexpr qint64 CtrlZWindow = 128;
constexpr qint64 SkipChunk = 1 << 16;

// A field of a number, time or date column as that kind of cell when it
// reads as one, else as text: numbers with either decimal separator, times
// and dates as the default patterns print them, with any of the separators
// locales use.
Cell typed(Kind kind, const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?[0-9]+(?:[.,][0-9]+)?$)"));
    static const QRegularExpression time(
        QStringLiteral(R"(^([0-9]{1,2})[:.]([0-9]{2})[:.]([0-9]{2})$)"));
    static const QRegularExpression date(
        QStringLiteral(R"(^([0-9]{1,2})[./-]([0-9]{1,2})[./-]([0-9]{4})$)"));
    switch (kind) {
    case Kind::Text:
        break;
    case Kind::Number:
        if (number.match(text).hasMatch()) {
            bool ok = false;
            const double value = QString(text).replace(u',', u'.').toDouble(&ok);
            if (ok)
                return value;
        }
        break;
    case Kind::Time:
        if (const auto m = time.match(text); m.hasMatch()) {
            const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            if (t.isValid())
                return t;
        }
        break;
    case Kind::Date:
        if (const auto m = date.match(text); m.hasMatch()) {
            const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
            if (d.isValid())
                return d;
        }
        break;
    }
    return text;
}

QStringList fields(const QString& line)
{
    QStringList out;
    qsizetype start = 0;
    for (int i = 0; i < StatisticsFieldCount - 1; ++i) {
        const qsizetype bar = line.indexOf(u'|', start);
        if (bar < 0)
            break;
        out.append(QStringView(line).sliced(start, bar - start).trimmed().toString());
        start = bar + 1;
    }
    out.append(QStringView(line).sliced(start).trimmed().toString());
    return out;
}

// Where the content ends: at the first Ctrl-Z within the last 128 bytes,
// else at the end.
qint64 contentEnd(QIODevice& in)
{
    const qint64 size = in.size();
    const qint64 tailStart = std::max<qint64>(0, size - CtrlZWindow);
    in.seek(tailStart);
    const QByteArray tail = in.read(size - tailStart);
    in.seek(0);
    const qsizetype z = tail.indexOf(CtrlZ);
    return z < 0 ? size : tailStart + z;
}

// The lines of a device up to END, each without its line end and cut to
// MaxStatisticsLineBytes, read through one buffer.
class LineReader
{
public:
    LineReader(QIODevice& in, qint64 end)
        : m_in(in), m_end(end), m_buffer(MaxStatisticsLineBytes + 1, Qt::Uninitialized)
    {}

    // Nullopt at the end, and when nothing more could be read (the file
    // shrank, or failed).
    std::optional<QByteArray> next()
    {
        const qint64 n = read(MaxStatisticsLineBytes);
        if (n <= 0)
            return std::nullopt;
        QByteArray line(m_buffer.constData(), n);
        if (!line.endsWith('\n')) {
            for (qint64 rest = read(SkipChunk); rest > 0 && m_buffer[rest - 1] != '\n';)
                rest = read(SkipChunk);
        }
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // Stations write control characters as blanks; one found here (a
        // stray CR, a tab, a Ctrl-Z of files joined by an old copy command)
        // is read as one too.
        for (char& c : line) {
            if (uchar(c) < 0x20 || c == 0x7F)
                c = ' ';
        }
        return line;
    }

private:
    // At most LIMIT bytes of the line, fewer before the end.
    qint64 read(qint64 limit)
    {
        const qint64 left = m_end - m_in.pos();
        return left <= 0 ? 0 : m_in.readLine(m_buffer.data(), std::min(limit, left) + 1);
    }

    QIODevice& m_in;
    qint64 m_end;
    QByteArray m_buffer;
};

Table readTable(QIODevice& in)
{
    LineReader lines(in, contentEnd(in));
    Table table;
    bool headerRead = false;
    while (table.rows.size() < MaxStatisticsRows) {
        const std::optional<QByteArray> bytes = lines.next();
        if (!bytes)
            break;
        const QString line = Foundation::Codec::fromCp1251(*bytes);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList texts = fields(line);
        if (!headerRead) {
            table.header = texts;
            headerRead = true;
            continue;
        }
        QList<Cell> row;
        row.reserve(texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i)
            row.append(typed(FieldKinds[std::size_t(i)], texts[i]));
        table.rows.append(std::move(row));
    }
    return table;
}

} // namespace

Foundation::Result<Table> readStatisticsTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Foundation::Result<Table>::failure(
            QStringLiteral("%1: %2").arg(path, file.errorString()));
    Table table = readTable(file);
    if (file.error() != QFileDevice::NoError)
        return Foundation::Result<Table>::failure(
            QStringLiteral("%1: %2").arg(path, file.errorString()));
    return table;
}

Table statisticsTableFromBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readTable(buffer);
}

} // namespace Spreadsheet
