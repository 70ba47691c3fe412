#pragma once

#include <QObject>

namespace Statistics {
class SessionBook;
}

namespace Server {

class ItemAnalysis;

// Feeds an item analysis from a session book (the server endpoint's, or a
// lesson's read back): the sessions it holds when the feed is made, then
// each session it opens and each report it appends, a session numbered by
// its row in the book. A session's end changes nothing of the analysis;
// when the book lets finished sessions go, the analysis starts again from
// the sessions left, over all of them. ANALYSIS must outlive the feed.
class ItemAnalysisFeed : public QObject
{
    Q_OBJECT

public:
    ItemAnalysisFeed(Statistics::SessionBook& book, ItemAnalysis& analysis,
                     QObject* parent = nullptr);

    // Lets go of the book; the analysis keeps what it was fed. Called when
    // the book is destroyed, or before.
    void detach();

Q_SIGNALS:
    // The analysis took one or more reports, or started again.
    void changed();

private:
    // Feeds every session of the book.
    void feedAll();
    void sessionOpened(qsizetype row);
    // Gives the analysis the reports of ROW it has not had yet.
    void sessionChanged(qsizetype row);

    Statistics::SessionBook* m_book;
    ItemAnalysis& m_analysis;
};

} // namespace Server
