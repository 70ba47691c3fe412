/*
 * Shows one past lesson read-only: the journal's events for it are replayed into a session book
 * the window owns, then displayed in the same session table and item analysis panes the main
 * window uses. Selecting a row puts that session's details in the text pane. lessonName formats a
 * lesson's day, start, end and title for lists and captions.
 */
#include "FrmLesson.h"

#include "AnalysisPane.h"
#include "AnalysisView.h"
#include "ServerTexts.h"
#include "SessionTableView.h"
#include "StatePictureModel.h"
#include "ui_FrmLesson.h"

#include <foundation/DateTime.h>
#include <foundation/Language.h>
#include <foundation/LineEnds.h>
#include <server/model/SessionTableModel.h>
#include <statistics/SessionBook.h>

#include <QHeaderView>

namespace Server {

TFrmLesson::TFrmLesson(const LessonInfo& lesson, const std::vector<JournalEvent>& events,
                       const Foundation::TLanguage& language, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::FrmLesson>()),
      m_book(std::make_unique<Statistics::SessionBook>())
{
    m_ui->setupUi(this);
    setWindowTitle(formatServerText(language, ServerText::rsSrvLessonCaption,
                                    {lessonName(language, lesson)}));
    // Events the book refuses are only counted; refused() reports the count and the rest still
    // show.
    for (const JournalEvent& event : events)
        if (!m_book->replay(event))
            ++m_refused;
    m_model = new SessionTableModel(*m_book, this);
    QStringList headers;
    // Each header is the language's rsSrvColumnN message, falling back to the built-in header.
    for (int column = 0; column < SessionTableModel::ColumnCount; ++column)
        headers << language.GetMessage(QStringLiteral("rsSrvColumn%1").arg(column),
                                       SessionTableModel::builtInHeader(column));
    m_model->setHeaders(headers);
    QTableView* table = m_ui->LVUsersReport;
    table->setModel(new StatePictureModel(m_model, this));
    prepareSessionTableView(table);
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, m_model,
            &SessionTableModel::sortByColumn);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFrmLesson::showSelected);
    // No scope choice here: the analysis always covers the whole book, read at once.
    m_analysis = new AnalysisPane(*m_book, m_ui->TabAnalysis);
    m_analysis->view()->setScopeChoiceVisible(false);
    m_analysis->view()->refresh();
    m_ui->AnalysisLayout->addWidget(m_analysis);
    m_ui->PgcReports->setTabText(m_ui->PgcReports->indexOf(m_ui->TabAnalysis),
                                 m_analysis->view()->windowTitle());
    m_ui->Splitter->setStretchFactor(0, 1);
    m_ui->Splitter->setStretchFactor(1, 1);
    table->setFocus();
}

TFrmLesson::~TFrmLesson()
{
    // Child widgets are deleted only after the members, m_book among them, so the model and
    // analysis let go of the book here first.
    m_model->detach();
    delete m_analysis;
}

// The reports of the current row.
void TFrmLesson::showSelected()
{
    const Statistics::TSession* session =
        m_model->session(m_ui->LVUsersReport->selectionModel()->currentIndex().row());
    m_ui->Details->setPlainText(session ? Foundation::toLf(session->Details.join(u'\n'))
                                        : QString());
}

QString lessonName(const Foundation::TLanguage& language, const LessonInfo& lesson)
{
    using namespace Foundation;
    const double start = DateTime::fromQDateTime(lesson.start.toLocalTime());
    // A lesson without a valid end gets an empty end time.
    const QString end =
        lesson.end.isValid()
            ? DateTime::format(QStringLiteral("t"), DateTime::fromQDateTime(lesson.end.toLocalTime()))
            : QString();
    // trimmed drops any whitespace the formatted name starts or ends with.
    return formatServerText(language, ServerText::rsSrvLessonItem,
                            {DateTime::format(QStringLiteral("ddddd"), start),
                             DateTime::format(QStringLiteral("t"), start), end, lesson.title})
        .trimmed();
}

} // namespace Server
