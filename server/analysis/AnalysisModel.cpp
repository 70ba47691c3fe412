/*
 * Shows item-analysis figures for questions as a flat table model. The constructor copies the
 * analysis' question list into m_rows, and data() formats each row through cellText. headerData
 * prefers headers set through setHeaders and falls back to the built-in ones. refresh() reads the
 * list again and matches old and new rows by Identity, so a question keeps its view rows and
 * persistent indexes while its figures change.
 */
#include "AnalysisModel.h"

#include "AnalysisTable.h"

#include <foundation/Locale.h>

#include <QHash>

#include <cmath>
#include <utility>
#include <vector>

namespace Server {
namespace {

using enum AnalysisModel::Column;

// What makes a question the same question from one refresh to the next: the
// figures change with every report, these never.
struct Identity
{
    QString topics;
    QString text;
    QList<std::pair<QString, bool>> variants;

    explicit Identity(const QuestionStats& q) : topics(q.topics), text(q.text)
    {
        variants.reserve(q.variants.size());
        for (const QuestionStats::Variant& v : q.variants)
            variants.append({v.text, v.right});
    }

    bool operator==(const Identity&) const = default;
    // Hashes the same fields operator== compares, variants in order, so the same variants in
    // another order make a different identity.
    friend size_t qHash(const Identity& key, size_t seed = 0)
    {
        return qHashMulti(seed, key.topics, key.text,
                          qHashRange(key.variants.begin(), key.variants.end()));
    }
};

// Gives an empty string for NaN or infinity. With 1 decimal, -0.04 prints as "-0.0", loses its
// sign to become "0.0", and then takes the locale's separator, such as "0,0".
QString formatDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    QString text = QString::number(value, 'f', decimals);
    // No "-0.0" for a value that rounds to nothing.
    if (text.startsWith(u'-') && text.mid(1).remove(u'0').remove(u'.').isEmpty())
        text.remove(0, 1);
    return text.replace(u'.', Foundation::Locale::current().decimalSeparator);
}

QString cellText(const QuestionStats& q, int column)
{
    switch (column) {
    case QuestionColumn:
        return q.text;
    case AnsweredColumn:
        return QString::number(q.answered);
    case FacilityColumn:
        return AnalysisModel::formatPercent(q.facility);
    case WhollyRightColumn:
        return AnalysisModel::formatPercent(q.whollyRight);
    case DiscriminationColumn:
        // Left blank when there is no discrimination or when fewer than DiscriminationFrom answers
        // were counted.
        if (!q.discrimination || q.answered < ItemAnalysis::DiscriminationFrom)
            return {};
        return formatDecimal(*q.discrimination, 2);
    default:
        return {};
    }
}

} // namespace

AnalysisModel::AnalysisModel(const ItemAnalysis& analysis, QObject* parent)
    : QAbstractTableModel(parent), m_analysis(analysis), m_rows(analysis.questions())
{}

int AnalysisModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AnalysisModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AnalysisModel::data(const QModelIndex& index, int role) const
{
    // Refuses indexes that are out of range or belong to another model before m_rows is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QuestionStats& q = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(q, index.column());
    case Qt::ToolTipRole:
        if (index.column() == QuestionColumn && !q.topics.isEmpty())
            return q.topics;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == QuestionColumn)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

// analysisHeader's entries are offset by one, so column 0 takes its second entry; value() gives an
// empty string past its end.
QString AnalysisModel::builtInHeader(int column)
{
    if (column < 0 || column >= ColumnCount)
        return {};
    return analysisHeader().value(column + 1);
}

// Missing or empty entries fall back to the built-in header in headerData; the signal covers every
// column whatever the list's length.
void AnalysisModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

QVariant AnalysisModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount) {
        const QString header = m_headers.value(section);
        return header.isEmpty() ? builtInHeader(section) : header;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The pointer is into m_rows, which refresh() replaces, so it must not be kept across a refresh.
const QuestionStats* AnalysisModel::question(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return &m_rows[row];
}

QString AnalysisModel::formatPercent(double value)
{
    return formatDecimal(value, 1);
}

// Three steps that views follow without losing a row: the questions new to
// the table join it at its end, then all rows move to their new places
// (the questions gone from scope after the rest), then those are removed.
// Persistent indexes move with their question in the middle step.
void AnalysisModel::refresh()
{
    // freshRow maps each question to its row in the new list, and shown maps it to its current
    // row.
    QList<QuestionStats> fresh = m_analysis.questions();
    QHash<Identity, int> freshRow;
    freshRow.reserve(fresh.size());
    for (int row = 0; row < int(fresh.size()); ++row)
        freshRow.insert(Identity(fresh[row]), row);
    QHash<Identity, int> shown;
    shown.reserve(m_rows.size());
    for (int row = 0; row < int(m_rows.size()); ++row)
        shown.insert(Identity(m_rows[row]), row);

    // The new questions are kept in their fresh order and appended after all current rows, so no
    // shown row changes place while they are inserted.
    QList<QuestionStats> added;
    for (const QuestionStats& q : fresh) {
        if (!shown.contains(Identity(q)))
            added.append(q);
    }
    if (!added.isEmpty()) {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + added.size()) - 1);
        m_rows.append(added);
        endInsertRows();
    }

    // Gives each row its destination. Rows missing from fresh get fresh.size(), fresh.size() + 1,
    // and so on, in their current order. Example: shown A B C, fresh C D A. D is appended to give
    // A B C D, newRow becomes 2 3 0 1, the rows end up as C D A B, and row 3 (B) is removed.
    std::vector<int> newRow(std::size_t(m_rows.size()));
    int gone = int(fresh.size());
    bool moved = false;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const auto it = freshRow.constFind(Identity(m_rows[row]));
        newRow[std::size_t(row)] = it != freshRow.cend() ? *it : gone++;
        moved = moved || newRow[std::size_t(row)] != row;
    }
    // The layout signals are sent only when some row changes place.
    if (moved) {
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<QuestionStats> reordered(m_rows.size());
        for (int row = 0; row < int(m_rows.size()); ++row)
            reordered[newRow[std::size_t(row)]] = std::move(m_rows[row]);
        m_rows = std::move(reordered);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        // Each persistent index follows its question to the new row in the same column.
        for (const QModelIndex& index : from)
            to.append(this->index(newRow[std::size_t(index.row())], index.column()));
        changePersistentIndexList(from, to);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // After the move, the rows past fresh.size() are exactly the questions gone from scope.
    if (m_rows.size() > fresh.size()) {
        beginRemoveRows({}, int(fresh.size()), int(m_rows.size()) - 1);
        m_rows.resize(fresh.size());
        endRemoveRows();
    }

    // The same questions in the same order now; the figures are the fresh
    // ones.
    m_rows = std::move(fresh);
    // Every cell's display and tooltip may have changed. An empty table is skipped because
    // index(0, 0) would be invalid.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1),
                           {Qt::DisplayRole, Qt::ToolTipRole});
}

} // namespace Server
