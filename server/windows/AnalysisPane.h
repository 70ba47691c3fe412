#pragma once

#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

namespace Statistics {
class SessionBook;
}

namespace Server {

class AnalysisView;
class ItemAnalysis;
class ItemAnalysisFeed;

// The item analysis of a session book as a window shows it: the analysis,
// fed live from the book, and its view filling the pane. The pane lets go
// of the book when the book is destroyed.
class AnalysisPane : public QWidget
{
    Q_OBJECT

public:
    AnalysisPane(Statistics::SessionBook& book, QWidget* parent = nullptr);
    ~AnalysisPane() override;

    AnalysisView* view() const { return m_view; }
    // The works the figures are made of: the book's rows given, or all
    // (nullopt); shown at once.
    void setScope(std::optional<QSet<qsizetype>> rows);

private:
    std::unique_ptr<ItemAnalysis> m_analysis;
    ItemAnalysisFeed* m_feed;
    AnalysisView* m_view;
};

} // namespace Server
