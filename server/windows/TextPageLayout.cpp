#include "TextPageLayout.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace Server {
namespace {

// Where a line may be broken: the ends of its characters as the reader
// sees them, so that a letter with a combining mark stays whole.
QList<qsizetype> characterEnds(QStringView text)
{
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    while (finder.toNextBoundary() > 0)
        ends.append(finder.position());
    return ends;
}

class PageCursor
{
public:
    PageCursor(const TextMetrics& metrics, QSize page) : m_metrics(metrics), m_page(page) {}

    void newLine()
    {
        m_x = 0;
        m_y += m_metrics.textHeight + 2;
        if (m_y > m_page.height() - 2 * m_metrics.textHeight) {
            ++m_pageIndex;
            m_y = 0;
        }
    }

    void tab()
    {
        const int stop = 8 * std::max(1, m_metrics.averageCharWidth);
        m_x = (m_x / stop + 1) * stop;
    }

    // Puts TEXT (no line ends, no tabs) from the cursor on, going on on new
    // lines where it does not fit.
    void put(QStringView text, QList<TextRun>& runs)
    {
        const QList<qsizetype> ends = characterEnds(text);
        qsizetype start = 0;
        auto next = ends.cbegin();
        while (next != ends.cend()) {
            // The first end past START whose piece does not fit.
            const auto past = std::partition_point(next, ends.cend(), [&](qsizetype end) {
                return m_x + m_metrics.width(text.sliced(start, end - start)) <= m_page.width();
            });
            if (past == next && m_x > 0) {
                newLine();
                continue;
            }
            const qsizetype end = past == next ? *next : *(past - 1);
            const QStringView piece = text.sliced(start, end - start);
            runs.append({m_pageIndex, m_x, m_y, piece.toString()});
            m_x += m_metrics.width(piece);
            start = end;
            next = std::upper_bound(next, ends.cend(), end);
            if (next != ends.cend())
                newLine();
        }
    }

private:
    const TextMetrics& m_metrics;
    QSize m_page;
    int m_pageIndex = 0;
    int m_x = 0;
    int m_y = 0;
};

} // namespace

QList<TextRun> layOutText(const QString& text, const TextMetrics& metrics, QSize page)
{
    QList<QStringView> lines = QStringView(text).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    QList<TextRun> runs;
    PageCursor cursor(metrics, page);
    bool first = true;
    for (QStringView line : lines) {
        if (!first)
            cursor.newLine();
        first = false;
        if (line.endsWith(u'\r'))
            line.chop(1);
        bool firstPiece = true;
        for (QStringView piece : line.split(u'\t')) {
            if (!firstPiece)
                cursor.tab();
            firstPiece = false;
            cursor.put(piece, runs);
        }
    }
    return runs;
}

} // namespace Server
