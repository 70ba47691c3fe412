/*
 * Checks how the bytes of a statistics file become a typed table. statisticsTableFromBytes gets
 * literal byte strings through a parameterized suite, and each resulting cell is rendered as
 * "kind:value", so an expected sheet can be written as plain string lists. Further tests push a
 * line past MaxStatisticsLineBytes and read a file written by StatisticsFixture through
 * readStatisticsTable, comparing it with the bytes route. A last test checks that an unreadable
 * path yields an error that starts with that path.
 */
#include "StatisticsFixture.h"
#include "TestUtil.h"

#include <foundation/Codec.h>
#include <spreadsheet/StatisticsTable.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Spreadsheet;
using TestUtil::readAll;
using TestUtil::u8;

namespace {

// A cell as "kind:value", so a table of cases reads as the sheet would.
QString describe(const Cell& cell)
{
    // std::visit needs an overload here for every alternative of Cell, so a new alternative with
    // nothing it can convert to stops this from compiling.
    struct
    {
        QString operator()(const QString& v) { return QStringLiteral("text:") + v; }
        // QString::number uses its default format, so 4.5 prints as "4.5" and 5.0 as "5"; the
        // expected strings in the cases rely on that.
        QString operator()(double v) { return QStringLiteral("number:") + QString::number(v); }
        QString operator()(const QTime& v)
        {
            // Every time field prints with two digits, so a parsed 9.05.00 is expected as
            // "time:09:05:00".
            return QStringLiteral("time:") + v.toString(QStringLiteral("hh:mm:ss"));
        }
        QString operator()(const QDate& v)
        {
            // ISO order, so a day-first 11-12-2001 is expected as "date:2001-12-11".
            return QStringLiteral("date:") + v.toString(Qt::ISODate);
        }
    } visitor;
    return std::visit(visitor, cell);
}

// Renders the rows only; the header is compared on its own.
QList<QStringList> describe(const Table& table)
{
    QList<QStringList> out;
    for (const QList<Cell>& row : table.rows) {
        QStringList cells;
        for (const Cell& c : row)
            cells.append(describe(c));
        out.append(cells);
    }
    return out;
}

// Encodes UTF-8 source text into the code page stations write, so the Cyrillic cases carry real
// file bytes.
QByteArray cp1251(const char* utf8)
{
    return Foundation::Codec::toCp1251(u8(utf8));
}

// One case holds the raw file bytes, the expected header and each expected row as described cells.
struct Case
{
    const char* name;
    QByteArray bytes;
    QStringList header;
    QList<QStringList> rows;
};

// Lets gtest print a failing case by its name instead of dumping the byte array.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class StatisticsBytes : public ::testing::TestWithParam<Case>
{
};

TEST_P(StatisticsBytes, ReadAsTypedRows)
{
    const Table table = statisticsTableFromBytes(GetParam().bytes);
    EXPECT_EQ(table.header, GetParam().header);
    EXPECT_EQ(describe(table), GetParam().rows);
}

// A one-field header for cases where only the rows matter.
const QString H = QStringLiteral("H");

// The lambda names each instantiation after Case::name, so every name must be unique and a valid
// gtest identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsBytes,
    ::testing::Values(
        Case{"EmptyFile", "", {}, {}},
        Case{"HeaderOnly", cp1251("Фамилия |Режим\r\n"), {u8("Фамилия"), u8("Режим")}, {}},
        Case{"FewerFields",
             cp1251("H\r\nИванов |К| 4,50\r\n"),
             {H},
             {{u8("text:Иванов"), u8("text:К"), u8("number:4.5")}}},
        Case{"CtrlZAtTheEnd", "H\r\na|b\r\n\x1A", {H}, {{u8("text:a"), u8("text:b")}}},
        // Stations go on writing at a Ctrl-Z in the last 128 bytes, over
        // whatever follows it.
        Case{"CtrlZNearTheEndEndsTheFile",
             "H\r\na\r\nb\x1A|c\r\n",
             {H},
             {{u8("text:a")}, {u8("text:b")}}},
        Case{"CtrlZFurtherBackIsABlank",
             "H\r\na\r\n\x1AH\r\n" + QByteArray(200, 'b') + "\r\n",
             {H},
             {{u8("text:a")}, {u8("text:H")}, {u8("text:") + QString(200, u'b')}}},
        Case{"ControlCharactersAreBlanks",
             "H\r\na\rb|c\td|\x7F\x01\r\n",
             {H},
             {{u8("text:a b"), u8("text:c d"), u8("text:")}}},
        Case{"EmptyAndBlankLinesAndBareLineFeeds",
             "\r\nH\n\n \t \r\na\nb\r\n\r\n",
             {H},
             {{u8("text:a")}, {u8("text:b")}}},
        Case{"NumbersTimesAndDatesInEitherNotation",
             "H\r\nn|m| 3,50|  5|0.70|-1,5|4+|9.05.00|1:02:03|00:00:00|23:59:59|11-12-2001|"
             "c|u|t\r\n",
             {H},
             {{u8("text:n"), u8("text:m"), u8("number:3.5"), u8("number:5"), u8("number:0.7"),
               u8("number:-1.5"), u8("text:4+"), u8("time:09:05:00"), u8("time:01:02:03"),
               u8("time:00:00:00"), u8("time:23:59:59"), u8("date:2001-12-11"), u8("text:c"),
               u8("text:u"), u8("text:t")}}},
        // The column decides: a number in the name column stays text, and a
        // field of a number column that does not read as one stays text.
        Case{"FieldsThatDoNotReadStayText",
             "H\r\n123|1|abc|4,5,0|1e5|inf|4-|25:00:00|10:61:00|1:2:3||31.02.2001|0,5|7|8\r\n",
             {H},
             {{u8("text:123"), u8("text:1"), u8("text:abc"), u8("text:4,5,0"), u8("text:1e5"),
               u8("text:inf"), u8("text:4-"), u8("text:25:00:00"), u8("text:10:61:00"),
               u8("text:1:2:3"), u8("text:"), u8("text:31.02.2001"), u8("text:0,5"), u8("text:7"),
               u8("text:8")}}},
        Case{"TopicsRunToTheLineEnd",
             cp1251("H\r\n|||||||||||||| Физика | Химия |\r\n"),
             {H},
             {{u8("text:"), u8("text:"), u8("text:"), u8("text:"), u8("text:"), u8("text:"),
               u8("text:"), u8("text:"), u8("text:"), u8("text:"), u8("text:"), u8("text:"),
               u8("text:"), u8("text:"), u8("text:Физика | Химия |")}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The line after "x|" holds MaxStatisticsLineBytes + 10 bytes of y. The second field keeps
// MaxStatisticsLineBytes - 2 of them, which makes the line's first MaxStatisticsLineBytes bytes
// once "x|" is counted.
TEST(StatisticsTable, OverlongLineKeepsItsStartAndTheNextLineIsRead)
{
    const QByteArray bytes =
        "H\r\nx|" + QByteArray(MaxStatisticsLineBytes + 10, 'y') + "\r\nnext\r\n";
    const Table table = statisticsTableFromBytes(bytes);
    // Exactly two rows proves the cut-off tail was not read as a line of its own.
    ASSERT_EQ(table.rows.size(), 2);
    ASSERT_EQ(table.rows[0].size(), 2);
    EXPECT_EQ(std::get<QString>(table.rows[0][1]), QString(MaxStatisticsLineBytes - 2, u'y'));
    EXPECT_EQ(describe(table.rows[1][0]), QStringLiteral("text:next"));
}

// The stations' writer produces the file. readStatisticsTable must then agree with the bytes
// parse, see all StatisticsFieldCount header fields and leave the file byte for byte as it was.
TEST(StatisticsTable, FileReadsAsItsBytesAndStaysUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("STAT_KV2.TXT"));
    StatisticsFixture::writeTwoWorks(path);
    const QByteArray before = readAll(path);

    const auto table = readStatisticsTable(path);
    ASSERT_TRUE(table) << table.error().toStdString();
    // The header comes from the built-in header line the fixture writes with each work.
    EXPECT_EQ(table.value().header.size(), StatisticsFieldCount);
    EXPECT_EQ(describe(table.value()), describe(statisticsTableFromBytes(before)));
    ASSERT_EQ(table.value().rows.size(), 2);
    EXPECT_EQ(readAll(path), before);
}

TEST(StatisticsTable, UnreadableFileFailsNamingIt)
{
    QTemporaryDir dir;
    // A missing file and a folder must both fail, each with an error that begins with the path
    // given.
    for (const QString& path : {dir.filePath(QStringLiteral("missing.txt")), dir.path()}) {
        const auto table = readStatisticsTable(path);
        ASSERT_FALSE(table);
        EXPECT_TRUE(table.error().startsWith(path)) << table.error().toStdString();
    }
}

} // namespace
