#pragma once

#include <statistics/Session.h>

#include <QAbstractTableModel>
#include <QCollator>

#include <compare>
#include <vector>

namespace Statistics {
class SessionBook;
}

namespace Server {

// The server window's session table: one row for every session a session
// book holds (the server endpoint's, or a lesson's read back), in 15 columns
// (the pupil's name is the row caption, column 0). Rows are added as the
// book opens sessions; when the book lets finished ones go the table is
// filled again. The table is sorted ascending by one
// column at a time; a new row goes to its sorted place by its filled cells,
// and a change to a session repaints its row where it stands without moving
// any row, so a table of thousands of rows stays cheap to update.
class SessionTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        PupilColumn,
        ModeColumn,
        PointsColumn,
        MaxPointsColumn,
        AverageColumn,
        MarkColumn,
        SchoolMarkColumn,
        StartColumn,
        WorkTimeColumn,
        TimePerQuestionColumn,
        EndColumn,
        EndDateColumn,
        ComputerColumn,
        UserColumn,
        TopicsColumn,
        ColumnCount
    };
    enum Role
    {
        // The session's State as an int: 0 running, 1 completed, 2 broken
        // off; also the number of the row's picture.
        StateRole = Qt::UserRole + 1,
        // The cell's value as such, for sorting and for spreadsheets: the
        // text of a text column, a double for a number column, a QTime for
        // a time column (a work's duration as the time of day it equals), a
        // QDate for the date column; null for an empty cell.
        ValueRole,
    };

    // Shows the sessions BOOK holds and follows the ones it opens and
    // changes. The table empties when the book is destroyed, or before, at
    // detach().
    explicit SessionTableModel(Statistics::SessionBook& book, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Lets go of the book and empties the table; called before the book is
    // destroyed, so that nothing reads a session on its way out.
    void detach();

    // The built-in header of COLUMN.
    static QString builtInHeader(int column);
    // Headers shown instead of the built-in ones, by column (a language's);
    // an empty or missing entry keeps the built-in header.
    void setHeaders(const QStringList& headers);

    // The session shown in ROW, owned by the book; nullptr outside the
    // table.
    const Statistics::TSession* session(int row) const;
    // The book's row of the session shown in ROW; -1 outside the table.
    qsizetype bookRow(int row) const;

    // The column the rows are sorted by; 0 at first.
    int sortColumn() const { return m_sortColumn; }
    // Sorts the rows ascending by COLUMN, keeping the present order of rows
    // that compare equal; each call sorts again. Numbers, times and the date
    // compare by value, an empty cell before any value; texts by the
    // locale's collation without regard to case. Persistent indexes (a
    // view's selection) follow their rows. A column outside the table
    // changes nothing.
    void sortByColumn(int column);

private:
    // Sets the rows to the book's sessions, sorted, without telling views.
    void fillRows();
    void sessionOpened(qsizetype index);
    void sessionChanged(qsizetype index);

    const Statistics::TSession& sessionAt(qsizetype index) const;
    std::weak_ordering compare(qsizetype a, qsizetype b) const;
    bool inOrder(int row) const;
    // Sorts by m_sortColumn, announcing the change of layout.
    void sortRows();
    // Renumbers m_rowOf from ROW on.
    void renumberFrom(int row);

    Statistics::SessionBook* m_book;
    QCollator m_collator;
    int m_sortColumn = PupilColumn;
    QStringList m_headers;
    // The book's session index shown in each row, and the row of each
    // session index.
    std::vector<qsizetype> m_order;
    std::vector<int> m_rowOf;
    // False once a change moved a session's cell of the sort column out of
    // order; the next new row sorts the table again first.
    bool m_sorted = true;
};

} // namespace Server
