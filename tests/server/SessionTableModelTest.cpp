// The server window's session table over a server endpoint fed in-process:
// the cells and their formats, the sort order, where new rows go and what
// an update repaints. Qt's model tester watches every case for breaches of
// the item model contract.
#include "TestUtil.h"
#include "statistics/Loopback.h"

#include <foundation/DateTime.h>
#include <server/model/SessionTableModel.h>
#include <server/model/StatisticsOutput.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QPersistentModelIndex>

#include <limits>

#include <gtest/gtest.h>

using namespace Statistics;
using Server::SessionTableModel;
using TestUtil::u8;

namespace {

// Filled by the message handler and checked empty in TearDown; it lives at namespace scope because
// a QtMessageHandler is a plain function pointer and cannot capture a fixture.
QStringList modelFaults;

// The tester runs in Warning mode, so every contract breach arrives as a warning in the
// "qt.modeltest" category; debug chatter from that category and all other categories are ignored.
void recordModelFaults(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtDebugMsg && qstrcmp(context.category, "qt.modeltest") == 0)
        modelFaults.append(text);
}

// Turns a wall-clock moment into the endpoint's double time. With Hour being 1/24 of that unit and
// nine such hours shown as "9:00", one unit is a day.
double at(int year, int month, int day, int hour, int minute, int second)
{
    return Foundation::DateTime::fromQDateTime(
        QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

constexpr double Hour = 1.0 / 24;

// Records the model's signals, one line each.
struct SignalLog
{
    // Each connection uses the model as its context object, so it ends when the model does. Build
    // the log after the setup steps so that only the step under test is recorded.
    explicit SignalLog(SessionTableModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             // Gives "changed 1,0-1,14" for a whole-row repaint of row 1 across
                             // all 15 columns.
                             lines.append(QStringLiteral("changed %1,%2-%3,%4")
                                              .arg(from.row())
                                              .arg(from.column())
                                              .arg(to.row())
                                              .arg(to.column()));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) {
                             lines.append(QStringLiteral("inserted %1-%2").arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &model,
                         [this] { lines.append(QStringLiteral("layout")); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model,
                         [this] { lines.append(QStringLiteral("reset")); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                         [this] { lines.append(QStringLiteral("moved")); });
    }
    QStringList lines;
};

class SessionTable : public ::testing::Test
{
protected:
    // Loopback ports are set first, before the endpoint is created below. The locale is swapped
    // for one with a comma decimal and "." dates, which is why expected cells read "2,5" and
    // "02.03.2024". The "h:nn:ss" time format gives hours without a leading zero, as in "9:05:30".
    void SetUp() override
    {
        Loopback::useOwnPorts();
        savedLocale = Foundation::Locale::current();
        Foundation::Locale comma;
        comma.decimalSeparator = QStringLiteral(",");
        comma.dateSeparator = QStringLiteral(".");
        comma.shortDateFormat = QStringLiteral("dd/mm/yyyy");
        comma.longTimeFormat = QStringLiteral("h:nn:ss");
        Foundation::Locale::setCurrent(comma);
        modelFaults.clear();
        // Installed before the tester exists, so warnings the tester raises while first checking
        // the model are caught too.
        previousHandler = qInstallMessageHandler(recordModelFaults);

        server = std::make_unique<TScorehaller>();
        model = std::make_unique<SessionTableModel>(server->book());
        // Created last so that it sees the model from its first state; every later row insert,
        // change or reset is checked against the item model contract.
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    void TearDown() override
    {
        // The tester goes first, while the recording handler is still installed, so any warning it
        // raises on the way out is still counted before the check below.
        tester.reset();
        qInstallMessageHandler(previousHandler);
        Foundation::Locale::setCurrent(savedLocale);
        EXPECT_EQ(modelFaults, QStringList());
    }

    // Returns the session the endpoint created. The Sender string is built from the computer name,
    // and the topic "Дроби" appears in every row's last column.
    TSession& open(const QString& pupil, const QString& computer = QStringLiteral("PC01"))
    {
        TSMSessionInit init;
        init.PupilName = pupil;
        init.Mode = QStringLiteral("K");
        init.ComputerName = computer;
        init.UserName = QStringLiteral("pupil");
        init.Topics = u8("Дроби");
        init.Sender = QStringLiteral("\\\\%1\\mailslot\\kv2stat\\clnt").arg(computer);
        return *server->openSession(init);
    }

    // MaxPoints defaults to 0. Every update sets school mark "4" and details "report", which the
    // sort and output tests rely on. A failed ASSERT_NE here returns only from this helper; the
    // calling test goes on.
    void answer(TSession& session, std::uint32_t questions, double points, double maxPoints = 0)
    {
        TSMSessionUpdate update;
        update.SessionId = session.Id;
        update.QuestionNo = questions;
        update.Points = points;
        update.MaxPoints = maxPoints;
        update.SchoolMark = QStringLiteral("4");
        update.Details = QStringLiteral("report");
        ASSERT_NE(server->updateSession(update), nullptr);
    }

    QString cell(int row, int column) const
    {
        // Reads the display role, which is the formatted text, not the typed value.
        return model->data(model->index(row, column)).toString();
    }
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells.append(cell(r, c));
        return cells;
    }
    QStringList column(int c) const
    {
        QStringList cells;
        for (int r = 0; r < model->rowCount(); ++r)
            cells.append(cell(r, c));
        return cells;
    }
    QStringList pupils() const { return column(SessionTableModel::PupilColumn); }

    Foundation::Locale savedLocale;
    QtMessageHandler previousHandler = nullptr;
    std::unique_ptr<TScorehaller> server;
    std::unique_ptr<SessionTableModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(SessionTable, HeadersAreTheFifteenColumns)
{
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers.append(model->headerData(c, Qt::Horizontal).toString());
    // The expected headers are written joined by '|' and split, so the order of the fifteen
    // columns is checked as well as their text.
    EXPECT_EQ(headers, u8("ФИО|Режим работы|Баллов|МАХ|Средний балл|Оценка|Школьная оценка|"
                          "Время начала|Время работы|Ср.время на 1 вопрос|Время окончания|"
                          "Дата окончания|Имя компьютера|Имя пользователя|Тема")
                           .split(u'|'));
    // The maximum's header is written in Cyrillic letters.
    EXPECT_EQ(headers[3], QString::fromUtf16(u"\u041C\u0410\u0425"));
}

TEST_F(SessionTable, WorkWithoutAnswersLeavesTheAveragesEmpty)
{
    TSession& s = open(u8("Иванов Иван"));
    // Start and last time are equal, so the work time is 0:00:00. With no answers, the points and
    // maximum show 0, and the average, mark, school mark and time per question stay empty.
    s.StartTime = s.LastTime = at(2024, 3, 2, 9, 5, 30);
    EXPECT_EQ(row(0),
              u8("Иванов Иван|K|0|0||||9:05:30|0:00:00||9:05:30|02.03.2024|PC01|pupil|Дроби")
                  .split(u'|'));
    // An open session has state 0. Asking for a row past the end gives a null session rather than
    // failing.
    EXPECT_EQ(model->data(model->index(0, 0), SessionTableModel::StateRole), QVariant(0));
    EXPECT_EQ(model->session(0), &s);
    EXPECT_EQ(model->session(1), nullptr);
}

TEST_F(SessionTable, AnswersFillTheNumbersAndTimes)
{
    TSession& s = open(u8("Иванов Иван"));
    answer(s, 3, 2.5, 3);
    s.StartTime = at(2024, 3, 2, 9, 0, 0);
    s.LastTime = at(2024, 3, 2, 9, 1, 30);
    // 2.5 of 3 gives the average 0,83, and 90 seconds over 3 questions gives 0:00:30 per question.
    EXPECT_EQ(row(0),
              u8("Иванов Иван|K|2,5|3|0,83|4,2|4|9:00:00|0:01:30|0:00:30|9:01:30|02.03.2024|"
                 "PC01|pupil|Дроби")
                  .split(u'|'));

    // The state handed to closeSession, here 2, is what StateRole reports afterwards.
    server->closeSession(s.Id, 2);
    EXPECT_EQ(model->data(model->index(0, 0), SessionTableModel::StateRole), QVariant(2));
}

// What sorting and spreadsheets take: each cell's value as such, and the
// exact number behind a number cell as its tooltip.
TEST_F(SessionTable, CellsGiveTheirValuesAsSuch)
{
    TSession& s = open(u8("Иванов Иван"));
    answer(s, 3, 2.5, 3);
    s.StartTime = at(2024, 3, 2, 9, 0, 0);
    s.LastTime = at(2024, 3, 2, 9, 1, 30);
    const auto value = [this](int column) {
        return model->data(model->index(0, column), SessionTableModel::ValueRole);
    };
    EXPECT_EQ(value(SessionTableModel::PupilColumn), QVariant(u8("Иванов Иван")));
    EXPECT_EQ(value(SessionTableModel::PointsColumn), QVariant(2.5));
    // Compared as a double with no tolerance: the value role must carry the unrounded quotient,
    // not the two-place text shown in the cell.
    EXPECT_EQ(value(SessionTableModel::AverageColumn).toDouble(), 2.5 / 3);
    EXPECT_EQ(value(SessionTableModel::StartColumn), QVariant(QTime(9, 0, 0)));
    EXPECT_EQ(value(SessionTableModel::WorkTimeColumn), QVariant(QTime(0, 1, 30)));
    EXPECT_EQ(value(SessionTableModel::EndDateColumn), QVariant(QDate(2024, 3, 2)));
    EXPECT_EQ(cell(0, SessionTableModel::AverageColumn), QStringLiteral("0,83"));
    // The tooltip shows 15 significant digits with the locale's comma. The time cell below gets no
    // tooltip because only number cells have one.
    EXPECT_EQ(model->data(model->index(0, SessionTableModel::AverageColumn), Qt::ToolTipRole),
              QVariant(QStringLiteral("0,833333333333333")));
    EXPECT_EQ(model->data(model->index(0, SessionTableModel::StartColumn), Qt::ToolTipRole),
              QVariant());

    // Empty cells have no value.
    open(u8("Петров Пётр"));
    EXPECT_FALSE(
        model->data(model->index(1, SessionTableModel::AverageColumn), SessionTableModel::ValueRole)
            .isValid());
}

TEST_F(SessionTable, SamePupilTwiceGivesTwoRows)
{
    TSession& first = open(u8("Петрова Анна"));
    TSession& second = open(u8("Петрова Анна"));
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_NE(first.Id, second.Id);
    EXPECT_EQ(QList<const TSession*>({model->session(0), model->session(1)}),
              QList<const TSession*>({&first, &second}));
}

// Four works whose cells order differently as text and as values.
class SortedTable : public SessionTable
{
protected:
    void SetUp() override
    {
        SessionTable::SetUp();
        struct Work
        {
            const char* pupil;
            std::uint32_t questions;
            double points;
            double end;
            double hours;
        };
        // The work times come out as 9, 10, 0.5 and 1 hours, and the averages as 3, 5, empty and
        // 2. Волков's 100 points shows as "1E2", which as text would sort before "9".
        const Work works[] = {
            {"Белов", 3, 9, at(2024, 1, 10, 12, 0, 0), 9},
            {"Агеев", 2, 10, at(2024, 3, 2, 12, 0, 0), 10},
            {"Гусев", 0, 0, at(2024, 3, 2, 11, 0, 0), 0.5},
            {"Волков", 50, 100, at(2023, 2, 5, 12, 0, 0), 1},
        };
        for (const Work& w : works) {
            TSession& s = open(u8(w.pupil));
            if (w.questions > 0)
                answer(s, w.questions, w.points);
            s.LastTime = w.end;
            // The start is derived from the end, so the work-time column holds exactly the given
            // hours.
            s.StartTime = w.end - w.hours * Hour;
        }
    }
};

TEST_F(SortedTable, NumbersTimesAndDatesSortByValue)
{
    struct Case
    {
        int column;
        const char* pupils;
    };
    const Case cases[] = {
        {SessionTableModel::PupilColumn, "Агеев Белов Волков Гусев"},
        // 05.02.2023, 10.01.2024, then the two works of 02.03.2024 in their
        // present order, which is not the order of their times.
        {SessionTableModel::EndDateColumn, "Волков Белов Агеев Гусев"},
        {SessionTableModel::EndColumn, "Волков Белов Гусев Агеев"},
        // 0, 9, 10 and 100 points ("1E2").
        {SessionTableModel::PointsColumn, "Гусев Белов Агеев Волков"},
        // The empty average first, then 2, 3 and 5.
        {SessionTableModel::AverageColumn, "Гусев Волков Белов Агеев"},
        // 0:30, 1:00, 9:00 and 10:00 hours.
        {SessionTableModel::WorkTimeColumn, "Гусев Волков Белов Агеев"},
    };
    // The cases run in order on the same model, so each sort starts from the previous one's row
    // order. The sort must be stable for the date case to keep Агеев before Гусев.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        model->sortByColumn(c.column);
        EXPECT_EQ(model->sortColumn(), c.column);
        EXPECT_EQ(pupils(), u8(c.pupils).split(u' '));
    }
}

TEST_F(SortedTable, EqualCellsKeepTheirOrder)
{
    // The points order (Гусев 0, Белов 9, Агеев 10, Волков 100) is set first, so the stable mark
    // sort has ties to keep.
    model->sortByColumn(SessionTableModel::PointsColumn);
    model->sortByColumn(SessionTableModel::SchoolMarkColumn);
    // The work without answers has no mark yet; the other three have the
    // same mark and stay in the order of their points.
    EXPECT_EQ(pupils(), u8("Гусев Белов Агеев Волков").split(u' '));
}

TEST_F(SessionTable, TextSortsByCollationWithoutCase)
{
    // "Иванов" and "иванов" compare equal without case and keep their opening order. Cyrillic
    // letters order by collation rather than by code point.
    for (const char* name : {"бета", "Иванов", "Альфа", "иванов", "вега", "Гамма"})
        open(u8(name));
    model->sortByColumn(SessionTableModel::PupilColumn);
    EXPECT_EQ(pupils(), u8("Альфа бета вега Гамма Иванов иванов").split(u' '));
}

TEST_F(SessionTable, NewRowGoesToItsSortedPlace)
{
    // Sorted by computer, PC01 comes before PC03; the new PC02 row must land between them with one
    // rowsInserted and no layout change or reset.
    open(u8("Борисов"), QStringLiteral("PC03"));
    open(u8("Андреев"), QStringLiteral("PC01"));
    model->sortByColumn(SessionTableModel::ComputerColumn);
    SignalLog log(*model);
    const TSession& added = open(u8("Яковлев"), QStringLiteral("PC02"));
    EXPECT_EQ(log.lines, QStringList({QStringLiteral("inserted 1-1")}));
    EXPECT_EQ(pupils(), u8("Андреев Яковлев Борисов").split(u' '));
    EXPECT_EQ(model->session(1), &added);
}

TEST_F(SortedTable, UpdateRepaintsItsRowWhereItStands)
{
    model->sortByColumn(SessionTableModel::PointsColumn);
    SignalLog log(*model);
    // Sessions()[0] is Белов, in row 1, and Sessions()[1] is Агеев, in row 2. Белов's 200 points
    // now exceed Волков's 100, yet the row stays put and is only repainted across all 15 columns.
    answer(*server->Sessions()[0], 60, 200);
    server->closeSession(server->Sessions()[1]->Id, 1);
    EXPECT_EQ(log.lines, QStringList({QStringLiteral("changed 1,0-1,14"),
                                      QStringLiteral("changed 2,0-2,14")}));
    EXPECT_EQ(pupils(), u8("Гусев Белов Агеев Волков").split(u' '));
    EXPECT_EQ(cell(1, SessionTableModel::PointsColumn), QStringLiteral("2E2"));
}

TEST_F(SortedTable, NewRowAfterAnUpdateFindsTheTableSorted)
{
    model->sortByColumn(SessionTableModel::PointsColumn);
    // The update leaves Белов out of order. The next insert first re-sorts (layout) to Гусев,
    // Агеев, Волков, Белов. Дмитриев has no points, ties with Гусев and goes after him, into row
    // 1.
    answer(*server->Sessions()[0], 60, 200);
    SignalLog log(*model);
    open(u8("Дмитриев"));
    EXPECT_EQ(log.lines, QStringList({QStringLiteral("layout"), QStringLiteral("inserted 1-1")}));
    // Re-sorted first, then the new work after the other one with no points.
    EXPECT_EQ(pupils(), u8("Гусев Дмитриев Агеев Волков Белов").split(u' '));
}

TEST_F(SortedTable, PersistentIndexesFollowTheirSessions)
{
    model->sortByColumn(SessionTableModel::PointsColumn);
    // Волков, with 100 points, is last in the points order. The pupil sort moves him to row 2, and
    // the later Аксёнов row, sorting after Агеев, pushes him down again.
    const QPersistentModelIndex selected = model->index(3, SessionTableModel::MaxPointsColumn);
    ASSERT_EQ(model->session(selected.row())->PupilName, u8("Волков"));
    model->sortByColumn(SessionTableModel::PupilColumn);
    EXPECT_EQ(selected.row(), 2);
    EXPECT_EQ(selected.column(), SessionTableModel::MaxPointsColumn);
    open(u8("Аксёнов"));
    EXPECT_EQ(model->session(selected.row())->PupilName, u8("Волков"));
}

TEST_F(SessionTable, ForgedValuesSortAndShow)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each NaN is stored as given. Sorting puts both after every number, and they show as "NAN".
    for (double points : {nan, 2.0, 1.0, nan, 3.0})
        answer(open(QStringLiteral("p")), 1, points);
    model->sortByColumn(SessionTableModel::PointsColumn);
    EXPECT_EQ(column(SessionTableModel::PointsColumn),
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("NAN"), QStringLiteral("NAN")}));
}

TEST_F(SessionTable, FollowsTheEndpointsLifetime)
{
    open(u8("Борисов"));
    open(u8("Андреев"));
    // A table built over an endpoint that already holds sessions picks them up. Андреев comes
    // first although he was opened second.
    SessionTableModel late(server->book());
    EXPECT_EQ(late.rowCount(), 2);
    EXPECT_EQ(late.session(0)->PupilName, u8("Андреев"));

    SignalLog log(*model);
    // detach empties only the table it is called on. The log watches the fixture's model, which
    // must see the endpoint's destruction as a single model reset.
    late.detach();
    EXPECT_EQ(late.rowCount(), 0);
    server.reset();
    EXPECT_EQ(log.lines, QStringList({QStringLiteral("reset")}));
    EXPECT_EQ(model->rowCount(), 0);
    // A table let go of no longer follows the endpoint.
    EXPECT_EQ(late.rowCount(), 0);
}

} // namespace

// The output of the chosen rows: three works of which the second is
// chosen; the record layout with its right-aligned headers and the answer
// reports, the delimited layout, and the values for a workbook.
TEST_F(SessionTable, OutputWritesOnlyTheChosenRowsInTheirLayouts)
{
    open(u8("Алексеев Пётр"));
    TSession& chosen = open(u8("Борисов Иван"), QStringLiteral("PC02"));
    answer(chosen, 3, 2.5, 3);
    chosen.StartTime = at(2024, 3, 2, 9, 0, 0);
    chosen.LastTime = at(2024, 3, 2, 9, 1, 30);
    open(u8("Васильев Олег"));
    ASSERT_EQ(pupils()[1], u8("Борисов Иван"));
    // {1} is the row number in the table, here Борисов's row as checked just above.
    const Server::OutputTable table = Server::OutputTable::from(*model, {1});
    ASSERT_EQ(table.rows.size(), 1);

    const QString record = table.recordText(false);
    const QStringList lines = record.split(QStringLiteral("\r\n"));
    // Each header is right-aligned to a 20-character field, the length of "Ср.время на 1 вопрос",
    // and is followed by ": " and the display text.
    EXPECT_EQ(lines[0], u8("                 ФИО: Борисов Иван"));
    EXPECT_EQ(lines[2], u8("              Баллов: 2,5"));
    EXPECT_EQ(lines[9], u8("Ср.время на 1 вопрос: 0:00:30"));
    EXPECT_EQ(lines[14], u8("                Тема: Дроби"));
    EXPECT_TRUE(record.endsWith(u8("Тема: Дроби\r\n\r\n")));
    EXPECT_EQ(lines.size(), 17); // 15 lines, the empty one, and after the last CR LF

    // With reports, the session's details ("report") follow the fifteen lines, and then two more
    // empty lines.
    EXPECT_EQ(table.recordText(true), record + u8("report\r\n\r\n\r\n"));

    // The delimited layout is a header line plus one line per chosen row, each ended by CR LF,
    // using the same display texts as the table.
    EXPECT_EQ(table.delimitedText(),
              u8("ФИО|Режим работы|Баллов|МАХ|Средний балл|Оценка|Школьная оценка|"
                 "Время начала|Время работы|Ср.время на 1 вопрос|Время окончания|"
                 "Дата окончания|Имя компьютера|Имя пользователя|Тема\r\n"
                 "Борисов Иван|K|2,5|3|0,83|4,2|4|9:00:00|0:01:30|0:00:30|9:01:30|02.03.2024|"
                 "PC02|pupil|Дроби\r\n"));

    const Spreadsheet::Table sheet = table.workbookTable();
    EXPECT_EQ(sheet.header.size(), 15);
    ASSERT_EQ(sheet.rows.size(), 1);
    // The workbook gets typed values: a double, a QTime and a QDate, not the comma-formatted text.
    EXPECT_EQ(sheet.rows[0][SessionTableModel::PointsColumn], Spreadsheet::Cell(2.5));
    EXPECT_EQ(sheet.rows[0][SessionTableModel::WorkTimeColumn], Spreadsheet::Cell(QTime(0, 1, 30)));
    EXPECT_EQ(sheet.rows[0][SessionTableModel::EndDateColumn], Spreadsheet::Cell(QDate(2024, 3, 2)));
    EXPECT_EQ(sheet.rows[0][SessionTableModel::PupilColumn], Spreadsheet::Cell(u8("Борисов Иван")));
}

// A header longer than the field is cut to 20 characters; a work without
// answers is followed by the two empty lines alone; no row chosen, no
// records.
TEST_F(SessionTable, OutputEdges)
{
    open(u8("Иванов Иван"));
    // Only the first header is replaced; the others, such as "Тема", stay as they were.
    model->setHeaders({u8("Фамилия, имя и отчество ученика")});
    const Server::OutputTable table = Server::OutputTable::from(*model, {0});
    const QString record = table.recordText(true);
    EXPECT_TRUE(record.startsWith(u8("Фамилия, имя и отчес: Иванов Иван\r\n"))) << record.toStdString();
    EXPECT_TRUE(record.endsWith(u8("Тема: Дроби\r\n\r\n\r\n\r\n"))) << record.toStdString();

    const Server::OutputTable none = Server::OutputTable::from(*model, {});
    EXPECT_EQ(none.recordText(true), QString());
    // With no rows chosen, only the header line is written, so it holds exactly one CR LF.
    EXPECT_EQ(none.delimitedText().count(QStringLiteral("\r\n")), 1);
}
