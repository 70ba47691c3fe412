// Feeds arbitrary bytes to the statistics file reader: a header comes
// before any row, no row or header has more than the fifteen fields, and
// every text is trimmed and free of control characters.
#include <spreadsheet/StatisticsTable.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void checkText(const QString& text)
{
    if (text != text.trimmed())
        std::abort();
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    using namespace Spreadsheet;
    const Table table = statisticsTableFromBytes(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (table.header.size() > StatisticsFieldCount ||
        (table.header.isEmpty() && !table.rows.isEmpty()))
        std::abort();
    for (const QString& title : table.header)
        checkText(title);
    for (const QList<Cell>& row : table.rows) {
        if (row.isEmpty() || row.size() > StatisticsFieldCount)
            std::abort();
        for (const Cell& cell : row) {
            if (const auto* text = std::get_if<QString>(&cell))
                checkText(*text);
        }
    }
    return 0;
}
