#pragma once

#include <QObject>

namespace Statistics {
class TScorehaller;
}

namespace Server {

class ItemAnalysis;

// Feeds an item analysis from a server endpoint: the sessions it holds when
// the feed is made, then each session it opens and each report it appends,
// a session numbered by its row in the endpoint. A session's end changes
// nothing of the analysis. ANALYSIS must outlive the feed.
class ItemAnalysisFeed : public QObject
{
    Q_OBJECT

public:
    ItemAnalysisFeed(Statistics::TScorehaller& endpoint, ItemAnalysis& analysis,
                     QObject* parent = nullptr);

    // Lets go of the endpoint; the analysis keeps what it was fed. Called
    // when the endpoint is destroyed, or before.
    void detach();

Q_SIGNALS:
    // The analysis took one or more reports.
    void changed();

private:
    void sessionOpened(qsizetype row);
    // Gives the analysis the reports of ROW it has not had yet.
    void sessionChanged(qsizetype row);

    Statistics::TScorehaller* m_endpoint;
    ItemAnalysis& m_analysis;
};

} // namespace Server
