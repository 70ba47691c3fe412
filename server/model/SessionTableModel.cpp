/*
 * Presents a session book's sessions as a sortable table: m_order maps each shown row to the
 * book's session index, m_rowOf maps back, and renumberFrom keeps the two inverse. Cell contents
 * come from free helpers: sentText for the text columns and cellValue for numbers, times and the
 * date, which typedValue, cellText and exactNumber turn into the roles data() serves. The book's
 * signals drive the rows: sessionOpened inserts at the sorted place, sessionChanged only repaints
 * and may mark the order stale in m_sorted, reset refills everything, and destruction detaches.
 * compare, by the current sort column, is the one ordering used by fillRows, sortRows, insertion
 * and inOrder.
 */
#include "SessionTableModel.h"

#include "NumberFormat.h"

#include <foundation/DateTime.h>
#include <statistics/SessionBook.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>

namespace Server {
namespace {

using Statistics::TSession;
using enum SessionTableModel::Column;

// Indexed by the Column enum, so the entries must stay in the enum's order.
constexpr std::array<const char16_t*, SessionTableModel::ColumnCount> Headers = {
    u"ФИО",
    u"Режим работы",
    u"Баллов",
    u"МАХ",
    u"Средний балл",
    u"Оценка",
    u"Школьная оценка",
    u"Время начала",
    u"Время работы",
    u"Ср.время на 1 вопрос",
    u"Время окончания",
    u"Дата окончания",
    u"Имя компьютера",
    u"Имя пользователя",
    u"Тема",
};

// The text of a column shown as sent; nullptr for the other columns.
const QString* sentText(const TSession& s, int column)
{
    // A non-null result marks a text column; every caller tests it before cellValue, so these six
    // columns never reach the numeric path.
    switch (column) {
    case PupilColumn:
        return &s.PupilName;
    case ModeColumn:
        return &s.Mode;
    case SchoolMarkColumn:
        return &s.SchoolMark;
    case ComputerColumn:
        return &s.ComputerName;
    case UserColumn:
        return &s.UserName;
    case TopicsColumn:
        return &s.Topics;
    default:
        return nullptr;
    }
}

// The value a number, time or date column shows; nullopt for an empty cell,
// which the averages are until the first answer. Times are days; a work's
// duration is shown as the time of day it equals, and the date column
// holds the day of the last report.
std::optional<double> cellValue(const TSession& s, int column)
{
    // Times are in days, so a start of 0.5 and a last report of 0.5125 give 0.0125, which is
    // eighteen minutes.
    const double workTime = s.LastTime - s.StartTime;
    const auto perQuestion = [&s](double total) -> std::optional<double> {
        // No answers yet leaves the averages empty instead of dividing by zero.
        if (s.QuestionNo == 0)
            return std::nullopt;
        return total / double(s.QuestionNo);
    };
    switch (column) {
    case PointsColumn:
        return s.Points;
    case MaxPointsColumn:
        return s.MaxPoints;
    case AverageColumn:
        return perQuestion(s.Points);
    case MarkColumn:
        // Points times five over the question count: 12 points over 3 questions give 20 here and 4
        // in the average column.
        return perQuestion(s.Points * 5);
    case StartColumn:
        return s.StartTime;
    case WorkTimeColumn:
        return workTime;
    case TimePerQuestionColumn:
        return perQuestion(workTime);
    case EndColumn:
        return s.LastTime;
    case EndDateColumn:
        // trunc keeps the whole days and drops the time of day, so 45000.75 and 45000.1 show the
        // same date.
        return std::trunc(s.LastTime);
    default:
        return std::nullopt;
    }
}

// The four columns written with formatNumber; every other non-text column is a time or the date.
bool isNumberColumn(int column)
{
    return column == PointsColumn || column == MaxPointsColumn || column == AverageColumn ||
           column == MarkColumn;
}

QVariant typedValue(const TSession& s, int column)
{
    if (const QString* text = sentText(s, column))
        return *text;
    const std::optional<double> value = cellValue(s, column);
    // Non-finite times and dates cannot become a moment and are left empty, while a number column
    // passes NaN or infinity on as a double.
    if (!value || (!isNumberColumn(column) && !std::isfinite(*value)))
        return {};
    if (isNumberColumn(column))
        return *value;
    // One conversion serves both kinds: the date column keeps the day, the time columns the time
    // of day, which is how a duration becomes the time it equals.
    const QDateTime moment = Foundation::DateTime::toQDateTime(*value);
    if (column == EndDateColumn)
        return moment.date();
    return moment.time();
}

// The exact value behind a number cell, which shows two digits at most.
QString exactNumber(const TSession& s, int column)
{
    const std::optional<double> value = cellValue(s, column);
    if (!value)
        return {};
    // Infinity and NaN keep the cell's NAN, INF and -INF spellings.
    if (!std::isfinite(*value))
        return formatNumber(*value);
    // Fifteen significant digits where the cell shows two: an average of 7/3 shows 2.3 in the cell
    // and 2.33333333333333 here, with the locale's separator.
    QString text = QString::number(*value, 'g', 15);
    text.replace(u'.', Foundation::Locale::current().decimalSeparator);
    return text;
}

QString cellText(const TSession& s, int column)
{
    if (const QString* text = sentText(s, column))
        return *text;
    const std::optional<double> value = cellValue(s, column);
    if (!value)
        return {};
    const Foundation::Locale& locale = Foundation::Locale::current();
    switch (column) {
    case PointsColumn:
    case MaxPointsColumn:
    case AverageColumn:
    case MarkColumn:
        return formatNumber(*value, locale);
    case EndDateColumn:
        // The date column uses the short date format, every time column the long time format.
        return Foundation::DateTime::format(locale.shortDateFormat, *value, locale);
    default:
        return Foundation::DateTime::format(locale.longTimeFormat, *value, locale);
    }
}

} // namespace

SessionTableModel::SessionTableModel(Statistics::SessionBook& book, QObject* parent)
    : QAbstractTableModel(parent), m_book(&book)
{
    // Set before fillRows, whose sort already compares texts through m_collator.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    fillRows();
    connect(&book, &Statistics::SessionBook::sessionOpened, this,
            &SessionTableModel::sessionOpened);
    connect(&book, &Statistics::SessionBook::sessionChanged, this,
            &SessionTableModel::sessionChanged);
    // A closed session keeps its row; it is repainted like any other change.
    connect(&book, &Statistics::SessionBook::sessionClosed, this,
            &SessionTableModel::sessionChanged);
    // After a reset the book's session indices may all differ, so the rows are rebuilt wholesale
    // inside a model reset instead of patched.
    connect(&book, &Statistics::SessionBook::reset, this, [this] {
        beginResetModel();
        fillRows();
        endResetModel();
    });
    // Empties the rows when the book goes, so no later call reaches sessionAt.
    connect(&book, &QObject::destroyed, this, &SessionTableModel::detach);
}

// Starts from the identity order 0..n-1 and stable-sorts it, so equal sessions keep book order;
// m_rowOf is only sized before the sort and filled after it by renumberFrom(0).
void SessionTableModel::fillRows()
{
    const qsizetype count = qsizetype(m_book->sessions().size());
    m_order.resize(std::size_t(count));
    std::iota(m_order.begin(), m_order.end(), 0);
    m_rowOf.resize(std::size_t(count));
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](qsizetype a, qsizetype b) { return compare(a, b) < 0; });
    renumberFrom(0);
    m_sorted = true;
}

int SessionTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int SessionTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SessionTableModel::data(const QModelIndex& index, int role) const
{
    // IndexIsValid also checks that row and column lie inside rowCount and columnCount, so m_order
    // is indexed in range below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const TSession& s = sessionAt(m_order[std::size_t(index.row())]);
    switch (role) {
    case Qt::DisplayRole:
        return cellText(s, index.column());
    case StateRole:
        return int(s.State);
    case ValueRole:
        return typedValue(s, index.column());
    // Only number cells get a tooltip: the exact value behind their two-digit text.
    case Qt::ToolTipRole:
        if (isNumberColumn(index.column()))
            return exactNumber(s, index.column());
        return {};
    default:
        return {};
    }
}

QString SessionTableModel::builtInHeader(int column)
{
    if (column < 0 || column >= ColumnCount)
        return {};
    return QString::fromUtf16(Headers[std::size_t(column)]);
}

void SessionTableModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
    // All columns are announced, since any entry of the new list may differ.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

QVariant SessionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount) {
        // value() gives an empty string past the end of m_headers, so a short list falls back to
        // the built-in headers for the remaining columns.
        const QString header = m_headers.value(section);
        return header.isEmpty() ? builtInHeader(section) : header;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

const TSession* SessionTableModel::session(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return &sessionAt(m_order[std::size_t(row)]);
}

qsizetype SessionTableModel::bookRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return m_order[std::size_t(row)];
}

// Sorts again even for the current column, which also restores an order that sessionChanged left
// stale.
void SessionTableModel::sortByColumn(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    sortRows();
}

void SessionTableModel::sessionOpened(qsizetype index)
{
    // The book appends its sessions one at a time.
    if (index != qsizetype(m_rowOf.size()))
        return;
    // upper_bound needs sorted rows, so a table left stale by a change is sorted first.
    if (!m_sorted)
        sortRows();
    // upper_bound puts the new session after every row that compares equal to it, where a stable
    // sort would put the highest index: with three equal rows the new one becomes row 3.
    const auto place =
        std::upper_bound(m_order.begin(), m_order.end(), index,
                         [this](qsizetype a, qsizetype b) { return compare(a, b) < 0; });
    const int row = int(place - m_order.begin());
    beginInsertRows({}, row, row);
    m_order.insert(place, index);
    // The new index equals m_rowOf's old size, so push_back gives it its slot; renumberFrom then
    // shifts every row from the insertion point on.
    m_rowOf.push_back(row);
    renumberFrom(row);
    endInsertRows();
}

void SessionTableModel::sessionChanged(qsizetype index)
{
    if (index < 0 || index >= qsizetype(m_rowOf.size()))
        return;
    const int row = m_rowOf[std::size_t(index)];
    // Rows never move here: a value that leaves its place only marks the table stale, and the next
    // insertion or sortByColumn sorts again.
    if (m_sorted && !inOrder(row))
        m_sorted = false;
    Q_EMIT dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
}

void SessionTableModel::detach()
{
    if (!m_book)
        return;
    // Disconnecting first keeps signals from the departing book out of the reset.
    disconnect(m_book, nullptr, this, nullptr);
    beginResetModel();
    m_book = nullptr;
    m_order.clear();
    m_rowOf.clear();
    endResetModel();
}

const TSession& SessionTableModel::sessionAt(qsizetype index) const
{
    return *m_book->sessions()[std::size_t(index)];
}

std::weak_ordering SessionTableModel::compare(qsizetype a, qsizetype b) const
{
    const TSession& x = sessionAt(a);
    const TSession& y = sessionAt(b);
    // Both sessions are read in the same column, so y's text pointer is non-null whenever x's is.
    if (const QString* text = sentText(x, m_sortColumn))
        return m_collator.compare(*text, *sentText(y, m_sortColumn)) <=> 0;
    const std::optional<double> u = cellValue(x, m_sortColumn);
    const std::optional<double> v = cellValue(y, m_sortColumn);
    // An empty cell sorts before any value, since false <=> true is less; two empty cells compare
    // equal.
    if (!u || !v)
        return u.has_value() <=> v.has_value();
    // A total order even for the values a forged report may carry (NaN).
    return std::weak_order(*u, *v);
}

// Only the neighbours are compared: with the rest in order, one changed row is in order exactly
// when it fits between them.
bool SessionTableModel::inOrder(int row) const
{
    const auto at = [this](int r) { return m_order[std::size_t(r)]; };
    return (row == 0 || compare(at(row - 1), at(row)) <= 0) &&
           (row + 1 == rowCount() || compare(at(row), at(row + 1)) <= 0);
}

void SessionTableModel::sortRows()
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are saved as session indices before the sort and mapped through the new
    // m_rowOf after it, so a selection follows its sessions, not its row numbers.
    const QModelIndexList before = persistentIndexList();
    std::vector<qsizetype> sessionsBefore;
    sessionsBefore.reserve(std::size_t(before.size()));
    for (const QModelIndex& i : before)
        sessionsBefore.push_back(m_order[std::size_t(i.row())]);

    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](qsizetype a, qsizetype b) { return compare(a, b) < 0; });
    renumberFrom(0);
    m_sorted = true;

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(
            index(m_rowOf[std::size_t(sessionsBefore[std::size_t(i)])], before[i].column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Keeps m_rowOf the inverse of m_order (m_order[r] == s means m_rowOf[s] == r); rows before ROW
// must already be right.
void SessionTableModel::renumberFrom(int row)
{
    for (std::size_t r = std::size_t(row); r < m_order.size(); ++r)
        m_rowOf[std::size_t(m_order[r])] = int(r);
}

} // namespace Server
