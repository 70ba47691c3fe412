#pragma once

#include <widgets/WindowNotices.h>

#include <QMainWindow>

#include <memory>

class QItemSelection;
class QLabel;

namespace Ui {
class FrmMain;
}

namespace Statistics {
class TMailslot;
class TScorehaller;
struct TSession;
} // namespace Statistics

namespace Widgets {
class TLanguage;
}

namespace Server {

class AnalysisPane;
class LessonJournal;
class LessonKeeper;
class SessionTableModel;
class TTrayIcon;

// The server window: it holds the server endpoint for the whole run and
// lists every work reported to it in the session table, with the answer
// reports of the selected work in the details pane and the item analysis of
// the works beside it. The lesson is kept in the lesson journal, so that a
// restart the same day brings the table back. It lives behind its
// tray icon: hidden at start and when minimised, shown by a left click on
// the icon. Where the desktop has no notification area it shows itself at
// start and minimises as any window does. Every way of closing asks first;
// closing destroys the endpoint with its sessions, removes the icon and
// ends the program's message loop.
class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // The table's views, as the view commands set them.
    enum class View
    {
        BigIcons,
        SmallIcons,
        List,
        Table,
    };

    // GUARD, when given, is the program's guard mailslot, open already: the
    // window takes it over as its component "Mailslot" and shows in the
    // status bar what it dropped.
    explicit TFrmMain(Statistics::TMailslot* guard = nullptr, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The server endpoint; nullptr once the window was closed.
    Statistics::TScorehaller* endpoint() const { return m_server.get(); }
    SessionTableModel* sessionTable() const { return m_model; }
    LessonJournal* journal() const { return m_journal.get(); }
    TTrayIcon* trayIcon() const { return m_tray; }

    View view() const { return m_view; }
    void setView(View view);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void TrayIconTrayEvent(int message);
    void LVUsersSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void LVUsersSelectItem(int row);
    void LVUsersColumnClick(int column);
    void showSortMenu(const QPoint& at);
    void applyDecisions();
    void sessionRowChanged(int row);
    void SrvAboutExecute();
    void SrvSetupExecute();
    void StatSelAllExecute();
    void StatClearExecute();
    void StatOpenLessonExecute();
    // Gives the analysis the works in its scope: the selected rows, or all.
    void applyAnalysisScope();
    void showJournalOpening();
    void showOutput(bool print);
    void MsgSendExecute();
    void ShowAppHint(const QString& hint);

    // Applies the language file, when there is one; false when there is none.
    bool translate();
    bool askToClose();
    void showMessage(const QString& text);
    // Shows SESSION's answer reports in the details pane; a report that
    // only grew since it was shown gets just its new answers added.
    void showDetails(const Statistics::TSession* session);
    void updateStatus();

    std::unique_ptr<Ui::FrmMain> m_ui;
    Widgets::TLanguage* m_lang;
    TTrayIcon* m_tray;
    Statistics::TMailslot* m_guard;
    Widgets::WindowNotices m_notices;
    std::unique_ptr<Statistics::TScorehaller> m_server;
    std::unique_ptr<LessonJournal> m_journal;
    std::unique_ptr<LessonKeeper> m_keeper;
    SessionTableModel* m_model;
    AnalysisPane* m_analysis;
    // What the status bar keeps showing between hints: the server's state.
    QLabel* m_statusNotes;
    // Why the journal does not write, while it does not.
    QString m_journalFailure;
    View m_view = View::Table;
    // The session the details pane shows and how many of its reports.
    const Statistics::TSession* m_detailsSession = nullptr;
    qsizetype m_detailsShown = 0;
    bool m_sized = false;
    bool m_asking = false;
    bool m_sendAllowed = false; // by the row that decided last
    bool m_closed = false;
};

} // namespace Server
