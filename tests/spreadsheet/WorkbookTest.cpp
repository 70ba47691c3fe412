// Workbooks read back by openpyxl, written while the process runs under a
// locale with a decimal comma: numbers must still be numbers, and the
// workbook must open at all.
#include "StatisticsFixture.h"
#include "WorkbookReadBack.h"

#include <spreadsheet/StatisticsTable.h>
#include <spreadsheet/Workbook.h>

#include <QTemporaryDir>

#include <clocale>
#include <cmath>

#include <gtest/gtest.h>

using namespace Spreadsheet;

namespace {

// Runs each test under ru_RU.UTF-8, where the C library's decimal point is a comma, and puts the C
// locale back afterwards.
class WorkbookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A missing reader skips the test rather than failing it; TearDown still runs and sets the
        // C locale.
        if (!ReadBack::openpyxlAvailable())
            GTEST_SKIP() << "python3-openpyxl is not installed";
        ASSERT_TRUE(std::setlocale(LC_ALL, "ru_RU.UTF-8"))
            << "the ru_RU.UTF-8 locale is missing (scripts/setup.sh generates it)";
        // Confirms the comma is really in effect; without it the tests would not exercise
        // locale-dependent number writing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    // Sets "C" regardless of what the locale was before the test.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    // A failed write is recorded, but the read still runs, so the reader's failure text then shows
    // up in book.failure as well.
    ReadBack::Workbook writeAndRead(const Table& table)
    {
        const QString path = m_dir.filePath(QStringLiteral("table.xlsx"));
        QString error;
        EXPECT_TRUE(writeWorkbook(path, table, &error)) << error.toStdString();
        // The caller's locale is back once the workbook is written.
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
        return ReadBack::read(path);
    }

    QTemporaryDir m_dir;
};

// Goes from the stations' file to the sheet. The fixture writes two works and readStatisticsTable
// parses them, and the workbook must then show a bold header, typed cells, cell formats and fitted
// widths.
TEST_F(WorkbookTest, StatisticsFileOfTwoLocalesBecomesATypedSheet)
{
    const QString statistics = m_dir.filePath(QStringLiteral("STAT_KV2.TXT"));
    StatisticsFixture::writeTwoWorks(statistics);
    const auto table = readStatisticsTable(statistics);
    ASSERT_TRUE(table) << table.error().toStdString();

    const ReadBack::Workbook book = writeAndRead(table.value());
    ASSERT_TRUE(book.failure.isEmpty()) << book.failure.toStdString();
    // A1:O3 spans the 15 header columns and the header plus two data rows.
    EXPECT_EQ(book.autofilter(), QStringLiteral("A1:O3"));
    ASSERT_EQ(book.rowCount(), 3);

    const QStringList header = {QStringLiteral("Фамилия и Имя Учащегося"),
                                QStringLiteral("Режим"),
                                QStringLiteral("Баллов"),
                                QStringLiteral("MAX"),
                                QStringLiteral("Средн"),
                                QStringLiteral("Оценка"),
                                QStringLiteral("Шк"),
                                QStringLiteral("Время начала"),
                                QStringLiteral("Время работы"),
                                QStringLiteral("Средн. время"),
                                QStringLiteral("Время окончания"),
                                QStringLiteral("Дата окончания"),
                                QStringLiteral("Имя компьютера"),
                                QStringLiteral("Имя пользователя"),
                                QStringLiteral("Тема")};
    // Only the header row is bold; row 1 stands as the sample of a data row.
    for (int col = 0; col < header.size(); ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(book.text(0, col), header[col]);
        EXPECT_TRUE(book.cell(0, col)[QStringLiteral("bold")].toBool());
        EXPECT_FALSE(book.cell(1, col)[QStringLiteral("bold")].toBool());
    }

    struct Expected
    {
        int row, col;
        const char* kind;
        QJsonValue value;
    };
    // Row 1 comes from the comma station and row 2 from the point station. Column 4 is 4.5 / 6 =
    // 0.75, and column 5 of row 2 is 4.5 * 5 / 5 = 4.5. The date 12/11/2001 reads day first as
    // 2001-11-12, and 9:05:00 gains its leading zero.
    const Expected cells[] = {
        {1, 0, "text", QStringLiteral("Иванов Пётр")},
        // The name cut to its field's 30 characters by the station.
        {2, 0, "text", QStringLiteral("Петрова-Водкина Анна-Мария Кон")},
        {1, 1, "text", QStringLiteral("К")},
        {1, 2, "number", 4.5}, // "4,50"
        {2, 2, "number", 4.5}, // "4.50"
        {1, 3, "number", 6},
        {1, 4, "number", 0.75},
        {2, 5, "number", 4.5},
        {1, 6, "text", QStringLiteral("4-")},
        {1, 7, "time", QStringLiteral("10:00:00")},
        {2, 7, "time", QStringLiteral("09:05:00")},
        {2, 8, "time", QStringLiteral("01:02:03")},
        {1, 10, "time", QStringLiteral("10:20:41")},
        {1, 11, "date", QStringLiteral("2001-12-11")},
        {2, 11, "date", QStringLiteral("2001-11-12")},
        {1, 12, "text", QStringLiteral("PC12")},
        {1, 14, "text", QStringLiteral("Алгебра;Геометрия")},
        {2, 14, "text", QStringLiteral("Тригонометрия | углы")},
    };
    for (const Expected& e : cells) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " column " << e.col);
        EXPECT_EQ(book.kind(e.row, e.col), QString::fromLatin1(e.kind));
        EXPECT_EQ(book.value(e.row, e.col), e.value);
    }
    // Times and dates keep their own number formats, so the sheet shows them in the stations'
    // notation.
    EXPECT_EQ(book.cell(1, 7)[QStringLiteral("format")].toString(), QStringLiteral("hh:mm:ss"));
    EXPECT_EQ(book.cell(1, 11)[QStringLiteral("format")].toString(), QStringLiteral("dd.mm.yyyy"));

    // The name column is fitted to the longest name, the school mark's to
    // its header with the filter button.
    EXPECT_GE(book.width(QStringLiteral("A")), 30);
    // These are bounds rather than exact widths, since the fitted width depends on the font
    // measure.
    EXPECT_LT(book.width(QStringLiteral("A")), 40);
    // Column G holds the two-character school marks, so only its header and filter button set its
    // width.
    EXPECT_LT(book.width(QStringLiteral("G")), 10);
    EXPECT_GT(book.width(QStringLiteral("O")), book.width(QStringLiteral("G")));
}

// Cells are built from many variant types, including values the sheet cannot hold natively, along
// with an over-long text, an empty row and an invalid time.
TEST_F(WorkbookTest, CellsOfEveryKindAndTheirLimits)
{
    // The text runs 100 characters past the cell limit, so the cut is visible.
    const QString longText(MaxCellText + 100, u'ж');
    Table table;
    table.header = {QStringLiteral("Текст"), QStringLiteral("Число")};
    table.rows = {
        {cellFromVariant(QStringLiteral("a\x01z\x1A")), cellFromVariant(7),
         cellFromVariant(QTime(23, 59, 58)), cellFromVariant(QDate(1900, 1, 1))},
        {cellFromVariant(true), cellFromVariant(2.5f), Cell(std::nan("")), Cell(QDate(1850, 6, 1))},
        {longText},
        {},
        {Cell(QTime()), Cell(-1e300)},
    };
    const ReadBack::Workbook book = writeAndRead(table);
    ASSERT_TRUE(book.failure.isEmpty()) << book.failure.toStdString();
    // The filter spans the widest row, beyond the header.
    EXPECT_EQ(book.autofilter(), QStringLiteral("A1:D6"));

    EXPECT_EQ(book.kind(1, 0), QStringLiteral("text"));
    // Only the start is checked, since the control characters may be replaced or removed.
    EXPECT_TRUE(book.text(1, 0).startsWith(QStringLiteral("a")));
    EXPECT_EQ(book.value(1, 1), QJsonValue(7));
    EXPECT_EQ(book.value(1, 2), QJsonValue(QStringLiteral("23:59:58")));
    EXPECT_EQ(book.kind(1, 3), QStringLiteral("date"));
    // A bool reads back as the text "true", not as a boolean cell.
    EXPECT_EQ(book.value(2, 0), QJsonValue(QStringLiteral("true")));
    EXPECT_EQ(book.value(2, 1), QJsonValue(2.5));
    // NaN has no number cell, so it reads back as the text "nan".
    EXPECT_EQ(book.value(2, 2), QJsonValue(QStringLiteral("nan")));
    // A date before the sheet's calendar stays readable as text.
    EXPECT_EQ(book.value(2, 3), QJsonValue(QStringLiteral("1850-06-01")));
    // The text is cut to MaxCellText characters, and column A's width stops within 1 of
    // MaxColumnWidth.
    EXPECT_EQ(book.text(3, 0), longText.left(MaxCellText));
    EXPECT_NEAR(book.width(QStringLiteral("A")), MaxColumnWidth, 1);
    // Row 4 is the empty row; in row 5 the invalid QTime also writes no value, while -1e300 stays
    // a number.
    EXPECT_EQ(book.kind(4, 0), QStringLiteral("empty"));
    EXPECT_EQ(book.kind(5, 0), QStringLiteral("empty"));
    EXPECT_EQ(book.value(5, 1), QJsonValue(-1e300));
}

// An empty table still yields a workbook with one sheet and no filter.
TEST_F(WorkbookTest, EmptyTableIsAnEmptySheet)
{
    const ReadBack::Workbook book = writeAndRead(Table{});
    ASSERT_TRUE(book.failure.isEmpty()) << book.failure.toStdString();
    EXPECT_EQ(book.json[QStringLiteral("sheets")].toInt(), 1);
    EXPECT_TRUE(book.autofilter().isEmpty());
}

// Writing into a folder that does not exist must fail with "path: reason", the reason must not be
// empty, and no file may be left behind.
TEST(WorkbookFailure, NamesThePathAndWhatFailed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/table.xlsx"));
    QString error;
    EXPECT_FALSE(writeWorkbook(path, Table{{QStringLiteral("A")}, {}}, &error));
    EXPECT_TRUE(error.startsWith(path + QStringLiteral(": "))) << error.toStdString();
    // The extra 2 is the ": " separator, so the error has to carry some reason after it.
    EXPECT_GT(error.size(), path.size() + 2);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
