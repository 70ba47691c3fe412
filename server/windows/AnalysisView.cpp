#include "AnalysisView.h"

#include "ui_AnalysisView.h"

#include <foundation/Formatter.h>
#include <foundation/LineEnds.h>
#include <server/analysis/AnalysisModel.h>
#include <server/analysis/AnalysisTable.h>
#include <server/analysis/ItemAnalysis.h>
#include <widgets/Language.h>
#include <widgets/MessageBoxes.h>
#include <widgets/OpenVerb.h>

#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWhatsThis>

namespace Server {
namespace {

const QString UnreadableText = QStringLiteral("Нечитаемых отчётов: %d");
const QString WorkbookErrorText =
    QStringLiteral("Не удалось открыть анализ в программе электронных таблиц: %s");

enum Scope
{
    AllWorks = 0,
    SelectedWorks = 1,
};

} // namespace

AnalysisView::AnalysisView(const ItemAnalysis& analysis, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::AnalysisView>()), m_analysis(analysis),
      m_model(new AnalysisModel(analysis, this)), m_lang(new Widgets::TLanguage(this)),
      m_scope(new QButtonGroup(this)), m_refreshTimer(new QTimer(this)),
      m_outputHeader(analysisHeader()), m_unreadableText(UnreadableText)
{
    m_ui->setupUi(this);
    m_lang->setSeparator(QStringLiteral("."));

    QTableView* table = m_ui->LVQuestions;
    table->setModel(m_model);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(AnalysisModel::QuestionColumn, QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(qMax(20, table->fontMetrics().height() + 6));
    // Topics come from the stations; the table's own tooltips would render
    // them as rich text.
    table->viewport()->installEventFilter(this);
    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &AnalysisView::showCurrent);

    // A lesson has tens of questions, not thousands: the table needs no
    // more than half of the height, the variants of a question the rest.
    m_ui->Splitter->setStretchFactor(0, 1);
    m_ui->Splitter->setStretchFactor(1, 1);
    m_ui->Splitter->setSizes({1, 1});
    QFont topics = m_ui->LblTopics->font();
    topics.setItalic(true);
    m_ui->LblTopics->setFont(topics);
    QFont question = m_ui->LblQuestion->font();
    question.setBold(true);
    m_ui->LblQuestion->setFont(question);

    m_scope->addButton(m_ui->RBScopeAll, AllWorks);
    m_scope->addButton(m_ui->RBScopeSelected, SelectedWorks);
    connect(m_scope, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            Q_EMIT scopeChanged(id == SelectedWorks);
    });

    connect(m_ui->BtnCopy, &QPushButton::clicked, this, &AnalysisView::copyToClipboard);
    connect(m_ui->BtnWorkbook, &QPushButton::clicked, this, &AnalysisView::openWorkbook);
    connect(m_ui->BtnHelp, &QToolButton::clicked, this, [this] {
        QWhatsThis::showText(m_ui->BtnHelp->mapToGlobal(m_ui->BtnHelp->rect().bottomLeft()),
                             Qt::convertFromPlainText(m_ui->BtnHelp->toolTip()), m_ui->BtnHelp);
    });

    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(RefreshDelayMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &AnalysisView::refresh);

    m_lang->declareForm();
    if (!translate())
        showHelp();
    refresh();
}

AnalysisView::~AnalysisView() = default;

bool AnalysisView::selectedOnly() const
{
    return m_ui->RBScopeSelected->isChecked();
}

void AnalysisView::setSelectedOnly(bool selectedOnly)
{
    const QSignalBlocker blocker(m_scope);
    (selectedOnly ? m_ui->RBScopeSelected : m_ui->RBScopeAll)->setChecked(true);
}

void AnalysisView::setScopeChoiceVisible(bool visible)
{
    m_ui->RBScopeAll->setVisible(visible);
    m_ui->RBScopeSelected->setVisible(visible);
}

void AnalysisView::scheduleRefresh()
{
    // Not restarted by later calls: a steady stream of reports still shows
    // every RefreshDelayMs.
    if (!m_refreshTimer->isActive())
        m_refreshTimer->start();
}

void AnalysisView::refresh()
{
    m_refreshTimer->stop();
    m_model->refresh();
    QItemSelectionModel* selection = m_ui->LVQuestions->selectionModel();
    // The hardest question is shown until the teacher picks another.
    if (!selection->currentIndex().isValid() && m_model->rowCount() > 0)
        selection->setCurrentIndex(m_model->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    showCurrent();
    showUnreadable();
    const bool any = m_model->rowCount() > 0;
    m_ui->BtnCopy->setEnabled(any);
    m_ui->BtnWorkbook->setEnabled(any);
}

void AnalysisView::showCurrent()
{
    const QuestionStats* q = m_model->question(m_ui->LVQuestions->currentIndex().row());
    m_ui->LblTopics->setText(q ? Widgets::cutForBox(q->topics) : QString());
    m_ui->LblQuestion->setText(q ? Widgets::cutForBox(q->text) : QString());
    m_ui->PnlVariants->setVariants(q ? q->variants : QList<QuestionStats::Variant>());
}

void AnalysisView::showUnreadable()
{
    const qsizetype unreadable = m_analysis.unreadable();
    m_ui->LblUnreadable->setVisible(unreadable > 0);
    m_ui->LblUnreadable->setText(Foundation::formatMessage(m_unreadableText, UnreadableText,
                                                           {static_cast<long long>(unreadable)}));
}

QList<QuestionStats> AnalysisView::shownQuestions()
{
    // What arrived since the last refresh goes out too.
    if (m_refreshTimer->isActive())
        refresh();
    return m_model->questions();
}

void AnalysisView::copyToClipboard()
{
    Spreadsheet::Table table = analysisTable(shownQuestions());
    table.header = m_outputHeader;
    // Line ends as the statistics output puts them on the clipboard.
    QGuiApplication::clipboard()->setText(Foundation::toLf(analysisText(table)));
}

void AnalysisView::openWorkbook()
{
    Spreadsheet::Table table = analysisTable(shownQuestions());
    table.header = m_outputHeader;
    QString error;
    if (!Widgets::openAsWorkbook(table, QStringLiteral("KV2_ANAL.xlsx"), &error)) {
        Widgets::showMessageBox(
            this,
            Foundation::formatMessage(
                message(QStringLiteral("rsAnaWorkbookError"), WorkbookErrorText), WorkbookErrorText,
                {error}),
            QMessageBox::Critical);
    }
}

// The help is the help button's hint, so a language file's hint is the
// help in that language.
void AnalysisView::showHelp()
{
    setWhatsThis(Qt::convertFromPlainText(m_ui->BtnHelp->toolTip()));
}

QString AnalysisView::message(const QString& key, const QString& defaultText) const
{
    return m_lang->GetMessage(key, defaultText);
}

// The captions, hints and accessible names come from the view's own section,
// as a window's do from its section: the language component translates
// whatever widget owns it, by that widget's object name. The headers (those
// of the table and of the output, as rsAnaColumn0 to rsAnaColumn8 in
// analysisTable's columns) and the texts the view composes are messages,
// as the session table's headers are.
bool AnalysisView::translate()
{
    if (!m_lang->translateOwner())
        return false;
    const QStringList builtIn = analysisHeader();
    m_outputHeader.clear();
    for (int column = 0; column < int(builtIn.size()); ++column)
        m_outputHeader << message(QStringLiteral("rsAnaColumn%1").arg(column), builtIn[column]);
    m_model->setHeaders(m_outputHeader.mid(1, AnalysisModel::ColumnCount));
    m_ui->PnlVariants->setWords(message(QStringLiteral("rsAnaRight"), QString()),
                                message(QStringLiteral("rsAnaWrong"), QString()));
    m_unreadableText = message(QStringLiteral("rsAnaUnreadable"), UnreadableText);
    showHelp();
    showUnreadable();
    return true;
}

bool AnalysisView::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && isVisible())
        translate();
    return QWidget::event(event);
}

bool AnalysisView::eventFilter(QObject* watched, QEvent* event)
{
    QTableView* table = m_ui->LVQuestions;
    if (watched == table->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = table->indexAt(help->pos());
        const QString tip = index.data(Qt::ToolTipRole).toString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(Widgets::cutForBox(tip)),
                               table->viewport(), table->visualRect(index));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Server
