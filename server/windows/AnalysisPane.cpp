/*
 * Holds the item analysis of one session book, which an ItemAnalysisFeed fills and an AnalysisView
 * shows; feed changes schedule a view refresh, while scope changes refresh it at once.
 */
#include "AnalysisPane.h"

#include "AnalysisView.h"

#include <server/analysis/ItemAnalysis.h>
#include <server/analysis/ItemAnalysisFeed.h>

#include <QVBoxLayout>

namespace Server {

// Members are built in declaration order, so the analysis exists before the feed and view get
// references to it.
AnalysisPane::AnalysisPane(Statistics::SessionBook& book, QWidget* parent)
    : QWidget(parent), m_analysis(std::make_unique<ItemAnalysis>()),
      m_feed(new ItemAnalysisFeed(book, *m_analysis, this)),
      m_view(new AnalysisView(*m_analysis, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    connect(m_feed, &ItemAnalysisFeed::changed, m_view, &AnalysisView::scheduleRefresh);
}

AnalysisPane::~AnalysisPane()
{
    // The feed and the view read the analysis: they go first.
    delete m_view;
    delete m_feed;
}

void AnalysisPane::setScope(std::optional<QSet<qsizetype>> rows)
{
    m_analysis->setScope(std::move(rows));
    m_view->refresh();
}

} // namespace Server
