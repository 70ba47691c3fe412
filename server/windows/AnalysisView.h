#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QTimer;

namespace Ui {
class AnalysisView;
}

namespace Widgets {
class TLanguage;
}

namespace Server {

class AnalysisModel;
class ItemAnalysis;
struct QuestionStats;

// The item analysis of a lesson: its questions hardest first in a table,
// and below it the current question's text and its variants as bars of
// the share that chose them. It copies the analysis to the clipboard and
// opens it as a workbook, in the layout of analysisTable either way.
//
// The view only reads the analysis. Whoever feeds it connects the feed's
// changed() to scheduleRefresh(), and answers scopeChanged() by setting the
// analysis's scope and calling refresh().
//
// It translates itself from the language file's section [AnalysisView] (its
// object name), like a window: on construction, whenever its window is
// activated while it is shown, and at translate(). The table's headers and
// its texts that are not captions are messages of "-Messages-".
class AnalysisView : public QWidget
{
    Q_OBJECT

public:
    // Refreshes at most this often while reports keep arriving.
    static constexpr int RefreshDelayMs = 250;

    // Shows ANALYSIS as it is now. ANALYSIS must outlive the view.
    explicit AnalysisView(const ItemAnalysis& analysis, QWidget* parent = nullptr);
    ~AnalysisView() override;

    // Whether the selected works only are chosen.
    bool selectedOnly() const;
    // Chooses the scope without emitting scopeChanged().
    void setSelectedOnly(bool selectedOnly);
    // Shows or hides the choice of scope, for a lesson whose works cannot be
    // selected.
    void setScopeChoiceVisible(bool visible);

    const AnalysisModel& model() const { return *m_model; }

public Q_SLOTS:
    // Reads the analysis anew now; the current question stays current
    // wherever it moved.
    void refresh();
    // Refreshes once within RefreshDelayMs, however often it is called in
    // the meantime.
    void scheduleRefresh();
    // Puts the analysis on the clipboard as tab-separated text.
    void copyToClipboard();
    // Writes the analysis as a workbook and opens it in the spreadsheet
    // program; says what failed when it could not be written.
    void openWorkbook();
    // Applies the language file.
    bool translate();

Q_SIGNALS:
    // The teacher chose all works (false) or the selected ones (true).
    void scopeChanged(bool selectedOnly);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrent();
    void showUnreadable();
    void showHelp();
    // The analysis as it is shown, with the language's header.
    QList<QuestionStats> shownQuestions();
    QString message(const QString& key, const QString& defaultText) const;

    std::unique_ptr<Ui::AnalysisView> m_ui;
    const ItemAnalysis& m_analysis;
    AnalysisModel* m_model;
    Widgets::TLanguage* m_lang;
    QButtonGroup* m_scope;
    QTimer* m_refreshTimer;
    // analysisTable's header in the language file's words.
    QStringList m_outputHeader;
    QString m_unreadableText;
};

} // namespace Server
