#include "ItemAnalysisFeed.h"

#include "ItemAnalysis.h"

#include <statistics/Scorehaller.h>

namespace Server {

ItemAnalysisFeed::ItemAnalysisFeed(Statistics::TScorehaller& endpoint, ItemAnalysis& analysis,
                                   QObject* parent)
    : QObject(parent), m_endpoint(&endpoint), m_analysis(analysis)
{
    for (std::size_t row = 0; row < endpoint.Sessions().size(); ++row)
        sessionOpened(qsizetype(row));
    connect(&endpoint, &Statistics::TScorehaller::sessionOpened, this,
            &ItemAnalysisFeed::sessionOpened);
    connect(&endpoint, &Statistics::TScorehaller::sessionChanged, this,
            &ItemAnalysisFeed::sessionChanged);
    connect(&endpoint, &QObject::destroyed, this, &ItemAnalysisFeed::detach);
}

void ItemAnalysisFeed::detach()
{
    if (!m_endpoint)
        return;
    disconnect(m_endpoint, nullptr, this, nullptr);
    m_endpoint = nullptr;
}

void ItemAnalysisFeed::sessionOpened(qsizetype row)
{
    m_analysis.openSession(row, m_endpoint->Sessions()[std::size_t(row)]->Topics);
    sessionChanged(row);
}

void ItemAnalysisFeed::sessionChanged(qsizetype row)
{
    const QStringList& details = m_endpoint->Sessions()[std::size_t(row)]->Details;
    const qsizetype from = m_analysis.reportCount(row);
    for (qsizetype i = from; i < details.size(); ++i)
        m_analysis.addReport(row, details[i]);
    if (from < details.size())
        Q_EMIT changed();
}

} // namespace Server
