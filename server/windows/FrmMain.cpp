#include "FrmMain.h"

#include "AnalysisPane.h"
#include "AnalysisView.h"
#include "FrmExport.h"
#include "FrmLesson.h"
#include "ServerTexts.h"
#include "SessionTableView.h"
#include "StatePictureModel.h"
#include "TrayIcon.h"
#include "ui_FrmMain.h"

#include <foundation/DateTime.h>
#include <foundation/Identity.h>
#include <foundation/LineEnds.h>
#include <foundation/Profile.h>
#include <server/journal/LessonJournal.h>
#include <server/journal/LessonKeeper.h>
#include <server/model/SessionTableModel.h>
#include <statistics/Mailslot.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>
#include <widgets/Language.h>
#include <widgets/MessageBoxes.h>
#include <widgets/Placement.h>

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTimer>

#include <array>

namespace Server {
namespace {

using Statistics::TSession;

// The table keeps the height it was given when the window grows; the
// details pane takes the rest.
constexpr int TableHeight = 152;

// The days the lesson journal keeps a lesson: the JournalDays key of the
// [Journal] section of Scorehall.ini in the program folder; 0 keeps every
// lesson.
int journalDays()
{
    const Foundation::Profile config(Foundation::Identity::programFolder() +
                                     QStringLiteral("Scorehall.ini"));
    return qMax(0, config.readInteger(QStringLiteral("Journal"), QStringLiteral("JournalDays"),
                                      LessonJournal::DefaultRetentionDays));
}

} // namespace

TFrmMain::TFrmMain(Statistics::TMailslot* guard, QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::FrmMain>()),
      m_lang(new Widgets::TLanguage(this)), m_tray(new TTrayIcon(this)), m_guard(guard)
{
    m_ui->setupUi(this);
    m_lang->setSeparator(QStringLiteral("."));
    // No taskbar button and no window while the window is built.
    m_tray->SetHideApp(true);
    m_tray->SetHideMainForm(true);
    m_tray->SetIcon(windowIcon());
    connect(m_tray, &TTrayIcon::OnTrayEvent, this, &TFrmMain::TrayIconTrayEvent);

    if (m_guard) {
        m_guard->setParent(this);
        m_guard->setObjectName(QStringLiteral("Mailslot"));
        connect(m_guard, &Statistics::TMailslot::OnMessage, this, &TFrmMain::updateStatus);
    }

    m_server = std::make_unique<Statistics::TScorehaller>();
    m_server->setDisplay(&m_notices);
    // Today's lesson comes back before the table is made over it.
    m_journal = std::make_unique<LessonJournal>(LessonJournal::defaultPath(), journalDays());
    m_keeper = std::make_unique<LessonKeeper>(*m_server, *m_journal);
    connect(m_journal.get(), &LessonJournal::writeFailed, this, [this](const QString& reason) {
        m_journalFailure = reason;
        updateStatus();
    });
    connect(m_journal.get(), &LessonJournal::writesResumed, this, [this] {
        m_journalFailure.clear();
        updateStatus();
    });
    connect(&m_server->book(), &Statistics::SessionBook::limitReached, this, &TFrmMain::updateStatus);
    m_model = new SessionTableModel(m_server->book(), this);
    auto* pictures = new StatePictureModel(m_model, this);

    // Both views show the same rows with one selection, so a change of view
    // keeps what is selected.
    QTableView* report = m_ui->LVUsersReport;
    report->setModel(pictures);
    m_ui->LVUsersIcons->setModel(pictures);
    m_ui->LVUsersIcons->setSelectionModel(report->selectionModel());
    m_ui->LVUsersIcons->setSelectionBehavior(QAbstractItemView::SelectRows);
    prepareSessionTableView(report);
    QHeaderView* header = report->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, &TFrmMain::LVUsersColumnClick);
    // The columns to sort by as a menu: a right click on the headers, and
    // from the keyboard the menu key in either view.
    for (QWidget* place : std::initializer_list<QWidget*>{header, report, m_ui->LVUsersIcons}) {
        place->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(place, &QWidget::customContextMenuRequested, this, [this, place](QPoint at) {
            if (auto* view = qobject_cast<QAbstractScrollArea*>(place))
                at = view->viewport()->mapTo(place, at);
            showSortMenu(place->mapToGlobal(at));
        });
    }
    connect(report->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFrmMain::LVUsersSelectionChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from) { sessionRowChanged(from.row()); });
    // Clearing the table let finished sessions go: what showed them goes.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_detailsSession = nullptr;
        showDetails(nullptr);
        m_sendAllowed = false;
        applyDecisions();
        applyAnalysisScope();
    });

    m_analysis = new AnalysisPane(m_server->book(), m_ui->TabAnalysis);
    m_ui->AnalysisLayout->addWidget(m_analysis);
    connect(m_analysis->view(), &AnalysisView::scopeChanged, this, &TFrmMain::applyAnalysisScope);
    connect(report->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_analysis->view()->selectedOnly())
            applyAnalysisScope();
    });

    m_statusNotes = new QLabel(m_ui->StatusBar);
    m_statusNotes->setObjectName(QStringLiteral("LblServerState"));
    m_statusNotes->setTextFormat(Qt::PlainText);
    m_ui->StatusBar->addWidget(m_statusNotes, 1);

    m_ui->Splitter->setStretchFactor(0, 0);
    m_ui->Splitter->setStretchFactor(1, 1);

    connect(m_ui->SrvAbout, &QAction::triggered, this, &TFrmMain::SrvAboutExecute);
    connect(m_ui->SrvSetup, &QAction::triggered, this, &TFrmMain::SrvSetupExecute);
    connect(m_ui->SrvClose, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->StatSelAll, &QAction::triggered, this, &TFrmMain::StatSelAllExecute);
    connect(m_ui->StatClear, &QAction::triggered, this, &TFrmMain::StatClearExecute);
    connect(m_ui->StatOpenLesson, &QAction::triggered, this, &TFrmMain::StatOpenLessonExecute);
    connect(m_ui->ViewAnalysis, &QAction::triggered, this, [this] {
        m_ui->PgcReports->setCurrentWidget(m_ui->TabAnalysis);
        m_analysis->setFocus();
    });
    connect(m_ui->ViewDetails, &QAction::triggered, this, [this] {
        m_ui->PgcReports->setCurrentWidget(m_ui->TabDetails);
        m_ui->Details->setFocus();
    });
    connect(m_ui->StatPrint, &QAction::triggered, this, [this] { showOutput(true); });
    connect(m_ui->StatExport, &QAction::triggered, this, [this] { showOutput(false); });
    connect(m_ui->MsgSend, &QAction::triggered, this, &TFrmMain::MsgSendExecute);
    const std::array<std::pair<QAction*, View>, 4> views{{
        {m_ui->ViewBigIcons, View::BigIcons},
        {m_ui->ViewSmallIcons, View::SmallIcons},
        {m_ui->ViewList, View::List},
        {m_ui->ViewTable, View::Table},
    }};
    for (const auto& entry : views) {
        const View view = entry.second;
        connect(entry.first, &QAction::triggered, this, [this, view] { setView(view); });
    }

    Widgets::centreOnScreen(this);
    report->setFocus();

    // The language file is applied now as well as at each activation, so
    // that the icon's tooltip, the window's title, speaks it while the
    // window is still hidden. What the selection decides is set again after
    // each translation.
    m_lang->declareForm();
    connect(m_lang, &Widgets::TLanguage::OnAfterTranslation, this, &TFrmMain::applyDecisions);
    translate();
    m_tray->SetHint(windowTitle());
    m_tray->Loaded();
    updateStatus();
    if (!m_journal->opening().reason.isEmpty())
        QTimer::singleShot(0, this, &TFrmMain::showJournalOpening);
    // Without a notification area a hidden window could never be reached.
    if (!TTrayIcon::available()) {
        m_tray->SetHideApp(false);
        m_tray->SetHideMainForm(false);
    }
}

TFrmMain::~TFrmMain()
{
    // The table and the analysis let go of the endpoint before it goes.
    m_model->detach();
    delete m_analysis;
    m_keeper.reset();
}

void TFrmMain::setView(View view)
{
    QListView* icons = m_ui->LVUsersIcons;
    const bool hadFocus = m_ui->LVUsers->currentWidget()->hasFocus();
    switch (view) {
    case View::Table:
        m_ui->ViewTable->setChecked(true);
        m_ui->LVUsers->setCurrentWidget(m_ui->LVUsersReport);
        break;
    case View::BigIcons:
        m_ui->ViewBigIcons->setChecked(true);
        icons->setViewMode(QListView::IconMode);
        icons->setIconSize(QSize(32, 32));
        icons->setGridSize(QSize(112, 64));
        icons->setWordWrap(true);
        break;
    case View::SmallIcons:
    case View::List:
        (view == View::List ? m_ui->ViewList : m_ui->ViewSmallIcons)->setChecked(true);
        icons->setViewMode(QListView::ListMode);
        icons->setIconSize(QSize(16, 16));
        icons->setGridSize(QSize(180, 22));
        icons->setWordWrap(false);
        // Small icons fill the rows, a list fills the columns.
        icons->setFlow(view == View::List ? QListView::TopToBottom : QListView::LeftToRight);
        break;
    }
    if (view != View::Table) {
        // Setting the view mode sets these too.
        icons->setMovement(QListView::Static);
        icons->setWrapping(true);
        m_ui->LVUsers->setCurrentWidget(icons);
    }
    m_view = view;
    if (hadFocus)
        m_ui->LVUsers->currentWidget()->setFocus();
}

// The window's captions from the language file, and the table's headers
// from its messages rsSrvColumn0 to rsSrvColumn14.
bool TFrmMain::translate()
{
    if (!m_lang->translateOwner())
        return false;
    QStringList headers;
    for (int column = 0; column < SessionTableModel::ColumnCount; ++column)
        headers << m_lang->GetMessage(QStringLiteral("rsSrvColumn%1").arg(column),
                                      SessionTableModel::builtInHeader(column));
    m_model->setHeaders(headers);
    return true;
}

bool TFrmMain::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (translate())
            m_tray->SetHint(windowTitle());
        break;
    case QEvent::StatusTip:
        ShowAppHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The splitter has its height once the window is first shown.
    if (!m_sized) {
        m_sized = true;
        m_ui->Splitter->setSizes({TableHeight, m_ui->Splitter->height() - TableHeight});
    }
}

void TFrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A minimised window goes back behind the tray icon, where there is one
    // to bring it back with.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && TTrayIcon::available())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                m_tray->SetHideApp(true);
        });
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (!askToClose()) {
        event->ignore();
        return;
    }
    event->accept();
    m_closed = true;
    m_tray->Remove();
    m_detailsSession = nullptr;
    m_model->detach();
    m_keeper.reset();
    m_server.reset();
    try {
        m_journal->endLesson();
    } catch (const Foundation::Error&) {
        // The lesson stays without its end; it is kept all the same.
    }
    m_journal.reset();
    QCoreApplication::quit();
}

void TFrmMain::TrayIconTrayEvent(int message)
{
    switch (message) {
    case TTrayIcon::LeftButtonDown:
        m_tray->SetHideApp(false);
        m_tray->SetHideMainForm(false);
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
        break;
    case TTrayIcon::RightButtonDown:
        close();
        break;
    default:
        break;
    }
}

// Whatever a click, a key or select all changed, the row that decides is
// the last that became selected, or else the last that became unselected.
void TFrmMain::LVUsersSelectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected)
{
    const auto lastRow = [](const QItemSelection& ranges) {
        int row = -1;
        for (const QItemSelectionRange& range : ranges)
            row = qMax(row, range.bottom());
        return row;
    };
    const int row = selected.isEmpty() ? lastRow(deselected) : lastRow(selected);
    if (row >= 0)
        LVUsersSelectItem(row);
}

// A row that becomes selected or unselected allows sending exactly when its
// work runs, and shows its answer reports.
void TFrmMain::LVUsersSelectItem(int row)
{
    const TSession* session = m_model->session(row);
    m_sendAllowed = session && session->State == 0;
    applyDecisions();
    if (session)
        showDetails(session);
}

// What the window decides, set again after each translation: a language
// file may caption the commands but not enable them.
void TFrmMain::applyDecisions()
{
    m_ui->MsgSend->setEnabled(m_sendAllowed);
    m_ui->StatPrint->setEnabled(true);
    m_ui->StatExport->setEnabled(true);
    // The tabs are named as what they hold, in the language's words.
    m_ui->PgcReports->setTabText(m_ui->PgcReports->indexOf(m_ui->TabDetails),
                                 m_ui->Details->accessibleName());
    m_ui->PgcReports->setTabText(m_ui->PgcReports->indexOf(m_ui->TabAnalysis),
                                 m_analysis->view()->windowTitle());
}

void TFrmMain::LVUsersColumnClick(int column)
{
    m_model->sortByColumn(column);
}

void TFrmMain::showSortMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("SortMenu"));
    for (int column = 0; column < SessionTableModel::ColumnCount; ++column) {
        QString header = m_model->headerData(column, Qt::Horizontal).toString();
        QAction* sort = menu.addAction(header.replace(u'&', QLatin1String("&&")));
        sort->setCheckable(true);
        sort->setChecked(column == m_model->sortColumn());
        connect(sort, &QAction::triggered, this, [this, column] { LVUsersColumnClick(column); });
    }
    menu.exec(at);
}

// A selected work's report grows in the details pane while it runs.
void TFrmMain::sessionRowChanged(int row)
{
    QItemSelectionModel* selection = m_ui->LVUsersReport->selectionModel();
    if (selection->isSelected(selection->model()->index(row, 0)))
        showDetails(m_model->session(row));
}

// The output dialog over the selected rows, in the order the table shows
// them; the print command chooses the printer first.
void TFrmMain::showOutput(bool print)
{
    QList<int> rows;
    for (const QModelIndex& index : m_ui->LVUsersReport->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    TFrmExport output(OutputTable::from(*m_model, rows), this);
    if (print)
        output.selectPrinter();
    output.exec();
}

void TFrmMain::SrvAboutExecute()
{
    using enum ServerText;
    showMessage(serverText(*m_lang, rsSrvAboutName) + u'\n' +
                serverText(*m_lang, rsSrvAboutVersion) + u'\n' +
                serverText(*m_lang, rsSrvAboutAuthor));
}

void TFrmMain::SrvSetupExecute()
{
    showMessage(serverText(*m_lang, ServerText::rsSrvNoSetup));
}

void TFrmMain::StatSelAllExecute()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused == m_ui->LVUsersReport || focused == m_ui->LVUsersIcons)
        static_cast<QAbstractItemView*>(focused)->selectAll();
    else if (focused == m_ui->Details)
        m_ui->Details->selectAll();
}

void TFrmMain::applyAnalysisScope()
{
    if (!m_analysis->view()->selectedOnly()) {
        m_analysis->setScope(std::nullopt);
        return;
    }
    QSet<qsizetype> rows;
    for (const QModelIndex& index : m_ui->LVUsersReport->selectionModel()->selectedRows())
        rows.insert(m_model->bookRow(index.row()));
    m_analysis->setScope(std::move(rows));
}

// Ends the lesson and begins the next, once the teacher said yes: the
// finished works leave the table, the running ones stay.
void TFrmMain::StatClearExecute()
{
    if (!m_server || !m_keeper)
        return;
    using enum ServerText;
    if (!Widgets::askYesNoBox(
            this, serverText(*m_lang, rsSrvConfirmCaption),
            formatServerText(*m_lang, rsSrvClearQuery, {qint64(m_server->book().runningCount())}),
            serverText(*m_lang, rsSrvYes), serverText(*m_lang, rsSrvNo)))
        return;
    if (m_keeper)
        m_keeper->clearTable();
    updateStatus();
}

// Lists the journal's lessons, latest first, and shows the chosen one in a
// window of its own.
void TFrmMain::StatOpenLessonExecute()
{
    using enum ServerText;
    QList<LessonInfo> lessons;
    try {
        lessons = m_journal ? m_journal->lessons() : QList<LessonInfo>();
    } catch (const Foundation::Error& e) {
        showMessage(e.message());
        return;
    }
    std::reverse(lessons.begin(), lessons.end());
    if (lessons.isEmpty()) {
        showMessage(serverText(*m_lang, rsSrvNoLessons));
        return;
    }
    QStringList items;
    for (const LessonInfo& lesson : lessons)
        items << lessonName(*m_lang, lesson);
    QInputDialog dialog(this);
    dialog.setWindowTitle(serverText(*m_lang, rsSrvJournalCaption));
    dialog.setLabelText(serverText(*m_lang, rsSrvOpenLessonPrompt));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(serverText(*m_lang, rsSrvCancel));
    if (dialog.exec() != QDialog::Accepted || !m_journal)
        return;
    const LessonInfo& chosen = lessons[items.indexOf(dialog.textValue())];
    try {
        auto* window = new TFrmLesson(chosen, m_journal->events(chosen.id), *m_lang);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    } catch (const Foundation::Error& e) {
        showMessage(e.message());
    }
}

// Says once why the journal is not what it was: a bad file kept aside, or
// no journal at all.
void TFrmMain::showJournalOpening()
{
    Widgets::showMessageBox(this, m_journal->opening().reason, QMessageBox::Warning,
                            serverText(*m_lang, ServerText::rsSrvJournalCaption));
}

// Sends a text to the station of the first selected row in table order.
void TFrmMain::MsgSendExecute()
{
    const QItemSelection selection = m_ui->LVUsersReport->selectionModel()->selection();
    if (selection.isEmpty() || !m_server)
        return;
    int first = selection.front().top();
    for (const QItemSelectionRange& range : selection)
        first = qMin(first, range.top());
    const TSession* session = m_model->session(first);
    if (!session)
        return;
    const QString address = session->Address;

    using enum ServerText;
    QInputDialog dialog(this);
    dialog.setWindowTitle(serverText(*m_lang, rsSrvSendCaption));
    dialog.setLabelText(serverText(*m_lang, rsSrvSendPrompt));
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(serverText(*m_lang, rsSrvCancel));
    // The window may have been closed, and the endpoint destroyed, while
    // the dialog was open.
    if (dialog.exec() != QDialog::Accepted || !m_server)
        return;
    auto message = std::make_unique<Statistics::TSMTextMessage>();
    message->MessageText = dialog.textValue();
    m_server->Send(address, std::move(message));
}

void TFrmMain::ShowAppHint(const QString& hint)
{
    // Without a hint the status bar shows what it keeps: the server's state.
    if (hint.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(QStringLiteral("  ") + hint);
}

bool TFrmMain::askToClose()
{
    // A second way of closing while the question is open changes nothing.
    if (m_asking)
        return false;
    using enum ServerText;
    // Closing loses every result the server holds: a stray right click on
    // the tray icon followed by Enter must not do it.
    m_asking = true;
    const bool yes = Widgets::askYesNoBox(
        this, serverText(*m_lang, rsSrvConfirmCaption), serverText(*m_lang, rsSrvCloseQuery),
        serverText(*m_lang, rsSrvYes), serverText(*m_lang, rsSrvNo));
    m_asking = false;
    return yes;
}

void TFrmMain::showMessage(const QString& text)
{
    Widgets::showMessageBox(this, text, QMessageBox::NoIcon, windowTitle());
}

void TFrmMain::showDetails(const TSession* session)
{
    QPlainTextEdit* details = m_ui->Details;
    if (session && session == m_detailsSession && m_detailsShown > 0 &&
        session->Details.size() >= m_detailsShown) {
        // The new answers go below what is shown; a reader at the end of
        // the report stays at its end.
        QScrollBar* bar = details->verticalScrollBar();
        const bool atEnd = bar->value() == bar->maximum();
        QTextCursor end(details->document());
        end.movePosition(QTextCursor::End);
        for (qsizetype i = m_detailsShown; i < session->Details.size(); ++i)
            end.insertText(u'\n' + Foundation::toLf(session->Details[i]));
        if (atEnd)
            bar->setValue(bar->maximum());
    } else {
        details->setPlainText(session ? Foundation::toLf(session->Details.join(u'\n')) : QString());
    }
    m_detailsSession = session;
    m_detailsShown = session ? session->Details.size() : 0;
}

void TFrmMain::updateStatus()
{
    using enum ServerText;
    QStringList notes;
    if (m_server) {
        if (!m_server->canReceive())
            notes.append(serverText(*m_lang, rsSrvNotReceiving));
        const Statistics::SessionBook::Refusals& refused = m_server->book().refusals();
        if (refused.sessions > 0 || refused.reports > 0)
            notes.append(formatServerText(*m_lang, rsSrvRefused,
                                          {qint64(refused.sessions), qint64(refused.reports)}));
    }
    if (m_journal && !m_journal->opening().reason.isEmpty())
        notes.append(m_journal->opening().reason);
    if (!m_journalFailure.isEmpty())
        notes.append(formatServerText(*m_lang, rsSrvJournalWriteFailed, {m_journalFailure}));
    if (m_guard && m_guard->dropped() > 0)
        notes.append(formatServerText(*m_lang, rsSrvGuardDropped, {qint64(m_guard->dropped())}));
    m_statusNotes->setText(notes.join(QStringLiteral("; ")));
}

} // namespace Server
