/*
 * Keeps an ItemAnalysis in step with a session book, numbering each session by its row. The
 * analysis is fed every row at construction and again from empty after the book's reset. On each
 * opened or changed session, only the reports past those the analysis already counted for that row
 * are passed on, and changed is emitted when there were any.
 */
#include "ItemAnalysisFeed.h"

#include "ItemAnalysis.h"

#include <statistics/SessionBook.h>

namespace Server {

ItemAnalysisFeed::ItemAnalysisFeed(Statistics::SessionBook& book, ItemAnalysis& analysis,
                                   QObject* parent)
    : QObject(parent), m_book(&book), m_analysis(analysis)
{
    feedAll();
    connect(&book, &Statistics::SessionBook::sessionOpened, this,
            &ItemAnalysisFeed::sessionOpened);
    connect(&book, &Statistics::SessionBook::sessionChanged, this,
            &ItemAnalysisFeed::sessionChanged);
    connect(&book, &Statistics::SessionBook::reset, this, [this] {
        // A fresh analysis has no sessions, so reportCount is 0 for every row and feedAll reads
        // every report again.
        m_analysis = ItemAnalysis();
        feedAll();
        Q_EMIT changed();
    });
    connect(&book, &QObject::destroyed, this, &ItemAnalysisFeed::detach);
}

void ItemAnalysisFeed::detach()
{
    if (!m_book)
        return;
    disconnect(m_book, nullptr, this, nullptr);
    m_book = nullptr;
}

void ItemAnalysisFeed::feedAll()
{
    for (std::size_t row = 0; row < m_book->sessions().size(); ++row)
        sessionOpened(qsizetype(row));
}

void ItemAnalysisFeed::sessionOpened(qsizetype row)
{
    m_analysis.openSession(row, m_book->sessions()[std::size_t(row)]->Topics);
    // A session may already hold reports when it opens, and openSession leaves an already opened
    // row as it is.
    sessionChanged(row);
}

void ItemAnalysisFeed::sessionChanged(qsizetype row)
{
    const QStringList& details = m_book->sessions()[std::size_t(row)]->Details;
    // reportCount includes unreadable reports, so none is fed twice and none is skipped.
    const qsizetype from = m_analysis.reportCount(row);
    for (qsizetype i = from; i < details.size(); ++i)
        m_analysis.addReport(row, details[i]);
    if (from < details.size())
        Q_EMIT changed();
}

} // namespace Server
