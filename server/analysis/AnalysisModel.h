#pragma once

#include "ItemAnalysis.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace Server {

// The item analysis as a table for a view: a row for each question answered
// in scope, hardest first, with its text (its topics as the tooltip), the
// answers, the facility, the wholly-right share and the discrimination. The
// cells are plain text, numbers with the locale's decimal separator:
// percents to one decimal, the discrimination to two, and no
// discrimination below ItemAnalysis::DiscriminationFrom answers.
//
// The table shows the analysis as it was at the last refresh(); the caller
// refreshes when the analysis took reports or its scope changed.
class AnalysisModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        QuestionColumn,
        AnsweredColumn,
        FacilityColumn,
        WhollyRightColumn,
        DiscriminationColumn,
        ColumnCount
    };

    // Shows ANALYSIS as it is now. ANALYSIS must outlive the model.
    explicit AnalysisModel(const ItemAnalysis& analysis, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Reads the questions anew. A question stays the same row for views as
    // long as its topics, text and variants with their right marks stay
    // (whatever its figures and place do), so the current row and the
    // selection follow it to its new place; a question new to the table is
    // inserted, one gone from scope removed.
    void refresh();

    // The questions as the table shows them, in row order.
    const QList<QuestionStats>& questions() const { return m_rows; }
    // The question in ROW; nullptr outside the table.
    const QuestionStats* question(int row) const;

    // The built-in header of COLUMN: the one of analysisTable's column
    // COLUMN + 1.
    static QString builtInHeader(int column);
    // Headers shown instead of the built-in ones, by column (a language's);
    // an empty or missing entry keeps the built-in header.
    void setHeaders(const QStringList& headers);

    // A percent as the table shows it: one decimal, the locale's separator.
    static QString formatPercent(double value);

private:
    const ItemAnalysis& m_analysis;
    QList<QuestionStats> m_rows;
    QStringList m_headers;
};

} // namespace Server
