#include "FrmMain.h"

#include "AnswerRow.h"
#include "WindowPictures.h"
#include "ui_FrmMain.h"

#include <foundation/DateTime.h>
#include <foundation/LineEnds.h>
#include <foundation/Locale.h>
#include <questions/pictures/Pictures.h>
#include <widgets/FrmConfirm.h>
#include <widgets/Language.h>
#include <widgets/MessageBoxes.h>

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace Station {
namespace {

constexpr int TickMs = 1000;
// The picture box's client height is the picture's height plus this.
constexpr int PictureHeightMargin = 6;
constexpr int QuestMargin = 4;
constexpr int PanelFontPixels = 19;

// Shows TEXT in an indicator panel, widening the panel past its designed
// width (its minimum) when the text needs more: a locale's time or date, or
// a translated question number, is never cut.
void setPanelText(QLabel* panel, const QString& text)
{
    panel->setText(text);
    const int needed = panel->fontMetrics().horizontalAdvance(text) + 2 * panel->frameWidth() + 8;
    panel->setMaximumWidth(std::max(panel->minimumWidth(), needed));
}

QColor levelColor(TimeState state)
{
    switch (state) {
    case TimeState::Yellow:
        return QColor(255, 255, 0);
    case TimeState::Red:
        return QColor(255, 0, 0);
    case TimeState::Lime:
        break;
    }
    return QColor(0, 255, 0);
}

} // namespace

TFrmMain::TFrmMain(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmMain>()), m_lang(new Widgets::TLanguage(this)),
      m_timer(new QTimer(this)), m_keyboard(new KeyboardHold(this))
{
    m_ui->setupUi(this);
    m_lang->declareForm();
    m_lang->setSeparator(QStringLiteral("."));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    m_timer->setObjectName(QStringLiteral("Timer"));
    m_timer->setInterval(TickMs);
    connect(m_timer, &QTimer::timeout, this, &TFrmMain::tick);

    QIcon next;
    next.addPixmap(windowPicture(WindowPicture::NextArrow, 20, devicePixelRatioF()), QIcon::Normal);
    next.addPixmap(windowPicture(WindowPicture::NextLocked, 20, devicePixelRatioF()),
                   QIcon::Disabled);
    m_ui->NextQst->setIcon(next);
    m_ui->NextQst->setIconSize(QSize(20, 20));
    m_ui->NextQst->setLayoutDirection(Qt::RightToLeft); // the picture right of the caption
    m_ui->NextQst->setEnabled(false);
    connect(m_ui->NextQst, &QPushButton::clicked, this, &TFrmMain::nextClicked);

    QFont panelFont(QStringLiteral("Arial"));
    panelFont.setPixelSize(PanelFontPixels);
    for (QWidget* panel : {m_ui->PnlDate, m_ui->PnlTime, m_ui->PnlQstNum})
        panel->setFont(panelFont);
    m_ui->GaugeMark->setColor(QColor(47, 111, 208));
    m_ui->GaugeMark->setRange(100, 0);

    m_ui->PnlQuest->setContentsMargins(QuestMargin, QuestMargin, QuestMargin, QuestMargin);
    m_ui->Splitter1->setStretchFactor(0, 0);
    m_ui->Splitter1->setStretchFactor(1, 1);
    m_ui->Splitter2->setStretchFactor(0, 1);
    m_ui->Splitter2->setStretchFactor(1, 0);
    connect(m_ui->Splitter1, &QSplitter::splitterMoved, this,
            [this] { m_questHeight = m_ui->PnlQuest->height(); });
    connect(m_ui->Splitter2, &QSplitter::splitterMoved, this,
            [this] { m_pictureWidth = m_ui->ScrBoxImage->contentsRect().width(); });

    // The question text is read, not edited: it looks like the window's
    // background, shows the arrow and hands any focus on to the answers.
    QPalette memoPalette = m_ui->QstMemo->palette();
    memoPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    m_ui->QstMemo->setPalette(memoPalette);
    m_ui->QstMemo->viewport()->setCursor(Qt::ArrowCursor);
    m_ui->ScrBoxImage->hide();

    m_ui->SolNo->setPixmap(
        windowPicture(WindowPicture::SolNo, AnswerRow::ReviewPictureSize, devicePixelRatioF()));
    m_ui->SolOk->setPixmap(
        windowPicture(WindowPicture::SolOk, AnswerRow::ReviewPictureSize, devicePixelRatioF()));
    m_ui->RightAnswersMsg->hide();

    for (QWidget* watched :
         std::initializer_list<QWidget*>{m_ui->QstMemo, m_ui->QstImage, m_ui->AnswersScrollBox,
                                         m_ui->Splitter1, m_ui->Splitter2})
        watched->installEventFilter(this);

    m_screenSize = screen()->size();
    applyTextSize();
    placeReviewFaces();
}

TFrmMain::~TFrmMain()
{
    // The work goes first: its engine, recorder and reporter hold this
    // window as their front end.
    m_work.reset();
}

void TFrmMain::setWork(std::unique_ptr<StationWork> work)
{
    m_work = std::move(work);
    if (!m_work)
        return;
    TTestSession& s = session();
    if (LiveReporter* reporter = m_work->reporter())
        reporter->setDisplay(&m_notices);

    // A control work covers the whole screen; training leaves the task bar.
    if (s.ControlMode) {
        setGeometry(screen()->geometry());
        setWindowState(Qt::WindowFullScreen);
    } else {
        setGeometry(screen()->availableGeometry());
        setWindowState(Qt::WindowMaximized);
    }
    applyWorkTexts();
}

void TFrmMain::setScreenSize(const QSize& size)
{
    m_screenSize = size;
    applyTextSize();
    if (!m_ui->ScrBoxImage->isHidden())
        applyPictureSize();
}

// The question text and the answers: Arial at 10 points on a screen 640
// pixels wide, 12 at 800, 14 at any other width.
void TFrmMain::applyTextSize()
{
    const int width = m_screenSize.width();
    const int points = width == 640 ? 10 : width == 800 ? 12 : 14;
    const QFont font(QStringLiteral("Arial"), points);
    m_ui->QstMemo->setFont(font);
    m_ui->AnswersBox->setFont(font);
    layoutRows();
}

// What the window sets itself and a language file must not override: the
// caption by mode, the indicators the options hide, the question number.
void TFrmMain::applyWorkTexts()
{
    if (!m_work)
        return;
    const TTestSession& s = session();
    using Foundation::Msg;
    setWindowTitle(m_lang->text(Msg::rsCaption) +
                   m_lang->text(s.ControlMode ? Msg::rsControlMode : Msg::rsTutorMode));
    const WorkOptions& options = m_work->options();
    m_ui->GlobalTimeGauge->setVisible(s.WorkTimerOn());
    m_ui->TimeGauge->setVisible(s.QstTimerOn());
    m_ui->Panel6->setVisible(!options.HideMark);
    m_ui->PnlQstNum->setVisible(!options.HideQstNum);
    m_ui->PnlDate->setVisible(!options.HideDate);
    m_ui->PnlTime->setVisible(!options.HideTime);
    showQuestionNumber();
}

// The two review faces follow the note's text, whatever its length.
void TFrmMain::placeReviewFaces()
{
    QLabel* note = m_ui->RightAnswersMsg;
    const int x = note->contentsRect().left() + note->fontMetrics().horizontalAdvance(note->text());
    const int y = (note->height() - AnswerRow::ReviewPictureSize) / 2;
    m_ui->SolNo->setGeometry(x, y, AnswerRow::ReviewPictureSize, AnswerRow::ReviewPictureSize);
    m_ui->SolOk->setGeometry(x + AnswerRow::ReviewPictureSize + 4, y, AnswerRow::ReviewPictureSize,
                             AnswerRow::ReviewPictureSize);
}

bool TFrmMain::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (m_lang->translateOwner()) {
            applyTextSize();
            applyWorkTexts();
            placeReviewFaces();
            render();
        }
        if (!m_ended)
            m_timer->start();
        holdKeyboard();
        break;
    case QEvent::WindowDeactivate:
        m_timer->stop();
        break;
    case QEvent::WindowBlocked:
        // A box over the window (a question, a notice from the server)
        // stops the countdowns even where the window system leaves the
        // window active, and takes the keyboard.
        m_timer->stop();
        m_keyboard->release();
        break;
    case QEvent::WindowUnblocked:
        // The box is gone: the work goes on, and the window takes the
        // activation and the keyboard back wherever the window system does
        // not give them.
        if (!m_ended && isVisible()) {
            activateWindow();
            holdKeyboard();
        }
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_work && !m_started) {
        m_started = true;
        // The work's window comes to the front with the keyboard, also
        // where no window manager hands it over.
        activateWindow();
        // After the showing is complete, so that a work that ends at once
        // opens its boxes over a window that is there.
        QMetaObject::invokeMethod(this, &TFrmMain::startWork, Qt::QueuedConnection);
    }
}

void TFrmMain::startWork()
{
    updateClock();
    session().StartWork();
}

void TFrmMain::tick()
{
    if (!m_work || !m_started || m_ended)
        return;
    updateClock();
    session().Tick();
}

void TFrmMain::updateClock()
{
    const Foundation::Locale& locale = Foundation::Locale::current();
    const double now = Foundation::DateTime::now();
    setPanelText(m_ui->PnlDate, Foundation::DateTime::format(locale.shortDateFormat, now, locale));
    setPanelText(m_ui->PnlTime, Foundation::DateTime::format(locale.longTimeFormat, now, locale));
}

void TFrmMain::nextClicked()
{
    if (!m_work || !m_ui->NextQst->isEnabled())
        return;
    session().NextPressed();
}

void TFrmMain::toggle(int index)
{
    if (!m_work)
        return;
    session().ToggleVariant(index);
}

void TFrmMain::showWork(const WorkView& view)
{
    m_view = view;
    render();
}

// Applies the engine's last view to the rows and indicators.
void TFrmMain::render()
{
    const WorkView& v = m_view;
    for (int i = 0; i < m_rows.size() && i < v.Selected.size() && i < v.Signs.size(); ++i) {
        AnswerRow* row = m_rows[i];
        row->setSelected(v.Selected[i]);
        const ReviewSign sign = v.Signs[i];
        const QString description = sign == ReviewSign::RightChosen   ? m_ui->SolOk->toolTip()
                                    : sign == ReviewSign::RightMissed ? m_ui->SolNo->toolTip()
                                                                      : QString();
        if (sign != row->sign() || description != row->signDescription())
            row->setSign(sign, description);
    }
    m_ui->RightAnswersMsg->setVisible(v.Review);

    m_ui->TimeGauge->setRange(v.QuestionTime.Limit, v.QuestionTime.Left);
    m_ui->TimeGauge->setColor(levelColor(v.QuestionTime.State));
    m_ui->GlobalTimeGauge->setRange(v.WorkTime.Limit, v.WorkTime.Left);
    m_ui->GlobalTimeGauge->setColor(levelColor(v.WorkTime.State));
    m_ui->NextQst->setEnabled(v.NextOffered && !m_ended);

    m_ui->GaugeMark->setRange(v.MarkMaximum, v.MarkPosition);
    const QString markHint = Foundation::toLf(v.MarkText);
    // Until an answer is checked the gauge keeps the hint of its form.
    if (!markHint.isEmpty() && markHint != m_ui->GaugeMark->toolTip()) {
        m_ui->GaugeMark->setToolTip(markHint);
        QAccessibleEvent renamed(m_ui->GaugeMark, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

void TFrmMain::showQuestion(int number, int planned, const Questions::TQuestion& question)
{
    m_shownQuestion = number;
    m_plannedCount = planned;
    m_ui->QstMemo->setPlainText(Foundation::toLf(question.Text));
    showPicture(question);

    // The old rows go once the event that replaced them is done with them;
    // hidden at once, they give up the focus.
    const bool answersFocused = !m_ui->NextQst->hasFocus();
    for (AnswerRow* row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (int i = 0; i < question.Answers.size(); ++i) {
        auto* row = new AnswerRow(question.Answers[i].Text, m_ui->AnswersBox);
        connect(row, &AnswerRow::toggleRequested, this, [this, i] { toggle(i); });
        m_rows.append(row);
    }
    layoutRows();
    for (AnswerRow* row : std::as_const(m_rows))
        row->show();
    m_ui->AnswersScrollBox->verticalScrollBar()->setValue(0);
    if (answersFocused && !m_rows.isEmpty() && isActiveWindow())
        m_rows.first()->setFocus(Qt::OtherFocusReason);
    showQuestionNumber();
}

void TFrmMain::showQuestionNumber()
{
    if (m_shownQuestion > 0)
        setPanelText(m_ui->PnlQstNum,
                     m_lang->format(Foundation::Msg::rsQstNumber,
                                    {(long long)m_shownQuestion, (long long)m_plannedCount}));
}

void TFrmMain::showPicture(const Questions::TQuestion& question)
{
    m_enlarged = false;
    const QImage image = question.Picture ? Pictures::toImage(*question.Picture) : QImage();
    if (image.isNull()) {
        // A question without a picture, or one that cannot be drawn: the
        // text takes the whole width, and the question area its height.
        m_ui->ScrBoxImage->hide();
        m_ui->QstImage->clear();
        return;
    }
    m_ui->QstImage->setPixmap(QPixmap::fromImage(image));
    m_ui->QstImage->resize(image.size());
    m_ui->ScrBoxImage->show();
    applyPictureSize();
}

// Normal size: the box as wide as the picture and the question area as
// high, each at most two thirds of the screen; enlarged: the area three
// quarters of the screen's height and the box three quarters of its width.
void TFrmMain::applyPictureSize()
{
    const QSize picture = m_ui->QstImage->pixmap().deviceIndependentSize().toSize();
    if (m_enlarged) {
        m_questHeight = m_screenSize.height() * 3 / 4;
        m_pictureWidth = m_screenSize.width() * 3 / 4;
    } else {
        m_pictureWidth = qMin(picture.width(), m_screenSize.width() * 2 / 3);
        const int client =
            qMin(picture.height(), m_screenSize.height() * 2 / 3) + PictureHeightMargin;
        m_questHeight = client + 2 * QuestMargin;
    }
    applyAreaSizes();
}

void TFrmMain::applyAreaSizes()
{
    QSplitter* rows = m_ui->Splitter1;
    const int height = rows->height() - rows->handleWidth();
    if (height > 0)
        rows->setSizes({m_questHeight, qMax(0, height - m_questHeight)});
    if (m_ui->ScrBoxImage->isHidden())
        return;
    QSplitter* columns = m_ui->Splitter2;
    const int boxWidth = m_pictureWidth + 2 * m_ui->ScrBoxImage->frameWidth();
    const int width = columns->width() - columns->handleWidth();
    if (width > 0)
        columns->setSizes({qMax(0, width - boxWidth), boxWidth});
}

// The rows stack from the top without gaps, each as wide as the box's
// client area less a vertical scroll bar less 2, whether the scroll bar
// shows or not.
void TFrmMain::layoutRows()
{
    QScrollArea* box = m_ui->AnswersScrollBox;
    const int scrollBar =
        box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box->verticalScrollBar());
    const int width = qMax(AnswerRow::TextIndent + 1, box->contentsRect().width() - scrollBar - 2);
    int y = 0;
    for (AnswerRow* row : std::as_const(m_rows)) {
        row->setRowWidth(width);
        row->move(0, y);
        y += row->height();
    }
    m_ui->AnswersBox->resize(width, y);
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_ui->QstMemo && type == QEvent::FocusIn) {
        QWidget* next = m_rows.isEmpty() ? static_cast<QWidget*>(m_ui->NextQst) : m_rows.first();
        QMetaObject::invokeMethod(
            this,
            [next = QPointer<QWidget>(next)] {
                if (next)
                    next->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    } else if (watched == m_ui->QstImage && type == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_enlarged = !m_enlarged;
        applyPictureSize();
    } else if (watched == m_ui->AnswersScrollBox && type == QEvent::KeyPress &&
               pageKey(static_cast<QKeyEvent*>(event))) {
        // From an answer row, before the answers' box would take the key.
        return true;
    } else if (watched == m_ui->AnswersScrollBox && type == QEvent::Resize) {
        layoutRows();
    } else if ((watched == m_ui->Splitter1 || watched == m_ui->Splitter2) &&
               type == QEvent::Resize) {
        // After the splitter shared out its new size by itself.
        QMetaObject::invokeMethod(this, &TFrmMain::applyAreaSizes, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// Page Up and Page Down scroll a long question while the answers keep the
// focus; + and - enlarge the picture and bring it back to its size.
bool TFrmMain::pageKey(QKeyEvent* event)
{
    const int key = event->key();
    // "+" is shifted on many keyboards.
    if ((event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier)
        return false;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        m_ui->QstMemo->verticalScrollBar()->triggerAction(key == Qt::Key_PageUp
                                                              ? QAbstractSlider::SliderPageStepSub
                                                              : QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (!m_ui->ScrBoxImage->isHidden() && m_enlarged != (key == Qt::Key_Plus)) {
            m_enlarged = key == Qt::Key_Plus;
            applyPictureSize();
        }
        return true;
    default:
        return false;
    }
}

void TFrmMain::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (pageKey(event))
        return;
    if (key == Qt::Key_Escape) {
        // Esc acts when released; QDialog would close the window here.
        if (!event->isAutoRepeat())
            m_escapePressed = true;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!event->isAutoRepeat())
            nextClicked();
    } else if (plain && key >= Qt::Key_1 && key <= Qt::Key_9) {
        if (!event->isAutoRepeat())
            toggle(key - Qt::Key_1);
    } else {
        QDialog::keyPressEvent(event);
    }
}

// Only an Esc pressed in this window counts: the release of the Esc that
// answered a box must not ask again.
void TFrmMain::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || event->isAutoRepeat()) {
        QDialog::keyReleaseEvent(event);
        return;
    }
    if (!std::exchange(m_escapePressed, false) || !m_work || !m_started || session().Ending())
        return;
    if (confirmClose()) {
        session().BreakOff();
    }
}

// A control work keeps the keyboard while its window is active: on a
// desktop the pupil could otherwise leave it with the desktop's keys, and
// the countdowns would stop meanwhile.
void TFrmMain::holdKeyboard()
{
    // A box of the program's own over the window has the keyboard.
    const QWidget* modal = QApplication::activeModalWidget();
    if (m_work && m_started && !m_ended && session().ControlMode && (!modal || modal == this))
        m_keyboard->hold();
}

bool TFrmMain::confirmClose()
{
    return AskYesNo(m_lang->text(Foundation::Msg::rsConfirmClose));
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    if (m_work && m_started && !session().Finished()) {
        if (session().Ending() || !confirmClose()) {
            event->ignore();
            return;
        }
        // Closed before the end: no result line, no done report, no
        // summary.
        m_ended = true;
        m_timer->stop();
        m_keyboard->release();
    }
    QDialog::closeEvent(event);
}

void TFrmMain::stopTicking()
{
    m_ended = true;
    m_timer->stop();
    m_keyboard->release();
    m_ui->NextQst->setEnabled(false);
    // Set on the shown window without hiding it, which would end a modal
    // run.
    const Qt::WindowFlags flags = windowFlags() & ~Qt::WindowStaysOnTopHint;
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
}

void TFrmMain::showSummary(const QString& text)
{
    Widgets::showMessageBox(this, text);
    // The engine that asked for the summary is still on its way out of the
    // call: the window closes once it is done.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool TFrmMain::AskYesNo(const QString& question)
{
    return Widgets::AskYesNo(question);
}

} // namespace Station
