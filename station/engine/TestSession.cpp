/*
 * Implements the work engine: the points of a checked answer, the mark text, and the steps a work
 * takes from StartWork through Advance and loadQuestion, CheckAnswers, the one-second Tick and
 * FinishWork. Each step ends in publish, which hands view() to the front end until m_finished is
 * set. m_ending stops every entry point once FinishWork has begun. m_checked tells a question
 * still awaiting its answer from one already checked, and NextPressed and Tick both branch on it.
 */
#include "TestSession.h"

#include <foundation/Identity.h>

#include <cmath>

namespace Station {

// For example, with 3 right variants, 2 of them selected and 1 wrong one selected, the points are
// (2/3)/2, about 0.33. All right variants selected and no wrong one gives 1.
double answerPoints(const QList<CurrentAnswer>& answers)
{
    int right = 0, rightSelected = 0, wrongSelected = 0;
    for (const CurrentAnswer& a : answers) {
        if (a.isRight()) {
            ++right;
            rightSelected += a.Selected ? 1 : 0;
        } else {
            wrongSelected += a.Selected ? 1 : 0;
        }
    }
    if (right == 0)
        return 0;
    return (double(rightSelected) / double(right)) / double(wrongSelected + 1);
}

// For example, 4.6 gives "5-", 4.5 gives "5-" and 4.4 gives "4".
QString SchoolMark(double mark)
{
    const double whole = std::floor(mark + 0.5);
    const bool minus = mark - std::floor(mark) >= 0.5;
    return QString::number(qint64(whole)) + (minus ? QStringLiteral("-") : QString());
}

// The start time is taken here, and both names are cut to 255 characters.
TTestSession::TTestSession(TestFrontEnd& frontEnd, const Foundation::TLanguage& language,
                           std::function<double()> clock)
    : m_frontEnd(frontEnd), m_language(language), m_clock(std::move(clock)), m_startTime(m_clock()),
      m_computerName(Foundation::Identity::computerName().left(255)),
      m_userName(Foundation::Identity::userName().left(255))
{}

void TTestSession::applyOptions(const WorkOptions& options)
{
    ControlMode = options.ControlMode;
    MixQst = options.MixQst;
    MixAns = options.MixAns;
    QstTimeLimit = options.QstTimeLimit;
    WorkTimeLimit = options.WorkTimeLimit;
    QstLimit = options.QstLimit;
    ShowRightAnswers = options.ShowRightAnswers;
    HideQstTime = options.HideQstTime;
    HideTotalTime = options.HideTotalTime;
}

void TTestSession::prepare(std::uint32_t seed)
{
    m_random.seed(seed);
    if (MixQst)
        Questions.Shuffle(m_random);
    // In control mode QstLimit is bounded by the list: a limit of 5 over 12 questions plans 5, and
    // a limit of 20 plans 12. Otherwise every question is planned.
    m_plannedCount = ControlMode ? qBound(0, QstLimit, Questions.Count()) : Questions.Count();
    m_workTimeLeft = qMax(0, WorkTimeLimit);
    m_workTimeState = TimeState::Lime;
}

void TTestSession::StartWork()
{
    if (m_ending)
        return;
    Q_EMIT OnWorkStarted();
    m_questionNo = 0;
    m_checked = true;
    Advance();
    // The lock is set after Advance, so Next is offered only after three ticks bring it to zero.
    m_nextLock = 3;
    publish();
}

// m_questionNo counts the questions shown, so it is 1-based for the one on show. With zero
// planned, this finishes the work at once.
void TTestSession::Advance()
{
    if (m_questionNo >= m_plannedCount) {
        FinishWork(true);
        return;
    }
    loadQuestion(m_questionNo);
    ++m_questionNo;
    m_frontEnd.showQuestion(m_questionNo, m_plannedCount, *currentQuestion());
}

void TTestSession::loadQuestion(int index)
{
    m_checked = false;
    Questions::TQuestion* question = Questions.GetQuestion(index);
    // The question in the list is shuffled in place, so currentQuestion() matches the order of
    // m_currentAnswers.
    if (MixAns)
        question->ShuffleAnswers(m_random);
    m_currentAnswers.clear();
    for (const auto& answer : question->Answers)
        m_currentAnswers.append({answer.Text, answer.Flag, false, ReviewSign::None});
    m_qstTimeLeft = QstTimeLimit;
    m_qstTimeState = TimeState::Lime;
}

const Questions::TQuestion* TTestSession::currentQuestion() const
{
    return m_questionNo >= 1 ? Questions.GetQuestion(m_questionNo - 1) : nullptr;
}

void TTestSession::ToggleVariant(int index)
{
    // Clicks are ignored after a check, while ending, and outside the variants.
    if (m_checked || m_ending || index < 0 || index >= m_currentAnswers.size())
        return;
    m_currentAnswers[index].Selected = !m_currentAnswers[index].Selected;
    publish();
}

void TTestSession::CheckAnswers()
{
    const double q = answerPoints(m_currentAnswers);
    m_points += q;
    ++m_answered;
    // When right answers are not shown the question stays unchecked, and NextPressed advances at
    // once.
    m_checked = ShowRightAnswers;
    for (CurrentAnswer& a : m_currentAnswers) {
        a.Sign = !a.isRight() ? ReviewSign::None
                 : a.Selected ? ReviewSign::RightChosen
                              : ReviewSign::RightMissed;
    }
    const Questions::TQuestion* question = currentQuestion();
    Q_EMIT OnAnswerChecked(
        {m_questionNo, question ? question->Text : QString(), q, m_points, m_currentAnswers});
}

void TTestSession::NextPressed()
{
    if (m_ending)
        return;
    // The first press checks the answer. When a review is shown, a second press advances.
    if (m_checked) {
        Advance();
    } else {
        CheckAnswers();
        if (!m_checked && !m_ending)
            Advance();
    }
    m_nextLock = 3;
    publish();
}

// For example, with a limit of 60, 30 seconds left turns Yellow and 15 turns Red. Above half the
// current colour is kept, and loadQuestion resets it to Lime.
TimeState TTestSession::levelFor(int left, int limit, TimeState current)
{
    if (left <= limit / 4)
        return TimeState::Red;
    if (left <= limit / 2)
        return TimeState::Yellow;
    return current;
}

void TTestSession::Tick()
{
    if (m_ending)
        return;
    --m_nextLock;
    // The question countdown stops once the answer is checked. At zero it presses Next, which
    // checks the answer as it stands and may end the work.
    if (QstTimerOn() && !m_checked) {
        m_qstTimeLeft = qMax(0, m_qstTimeLeft - 1);
        if (m_qstTimeLeft == 0)
            NextPressed();
        if (m_ending)
            return;
        m_qstTimeState = levelFor(m_qstTimeLeft, QstTimeLimit, m_qstTimeState);
    }
    if (WorkTimerOn()) {
        m_workTimeLeft = qMax(0, m_workTimeLeft - 1);
        // Running out of work time counts as a completed work.
        if (m_workTimeLeft == 0) {
            FinishWork(true);
            return;
        }
        m_workTimeState = levelFor(m_workTimeLeft, WorkTimeLimit, m_workTimeState);
    }
    publish();
}

int TTestSession::resultCount() const
{
    if (m_completed)
        return qMax(1, m_plannedCount);
    // The question on show counts once its answer has been checked, so the
    // points can never exceed the count and the mark never exceeds 5.
    const bool currentChecked = m_checked && m_questionNo >= 1;
    // For example, a work broken off with question 3 on show counts 2, or 3 once that answer is
    // checked.
    return qMax(1, currentChecked ? m_questionNo : m_questionNo - 1);
}

void TTestSession::FinishWork(bool completed)
{
    if (m_ending)
        return;
    m_ending = true;
    m_completed = completed;
    // The final view is published before m_finished blocks publish. The end time is taken after
    // the tick stops.
    publish();
    m_frontEnd.stopTicking();
    m_endTime = m_clock();
    if (m_plannedCount == 0)
        m_plannedCount = 1;
    Q_EMIT OnResultDue();
    m_finished = true;
    Q_EMIT OnWorkFinished(completed ? 1 : 2);
    m_frontEnd.showSummary(m_summary);
}

// While a checked answer is on show (only when right answers are shown),
// the right variants carry their signs; Next is offered three ticks after
// each step, never once the work is ending.
WorkView TTestSession::view() const
{
    WorkView view;
    view.Review = m_checked && ShowRightAnswers && m_questionNo > 0;
    for (const CurrentAnswer& a : m_currentAnswers) {
        view.Selected.append(a.Selected);
        view.Signs.append(view.Review ? a.Sign : ReviewSign::None);
    }
    view.QuestionTime = {QstTimeLimit, m_qstTimeLeft, m_qstTimeState};
    view.WorkTime = {WorkTimeLimit, m_workTimeLeft, m_workTimeState};
    view.NextOffered = m_questionNo > 0 && m_nextLock <= 0 && !m_ending;
    // For example, 3 answers worth 2.5 points give a maximum of 300 and a position of 250.
    view.MarkMaximum = qMax(1, m_answered) * 100;
    view.MarkPosition = int(std::lround(m_points * 100));
    if (m_answered > 0)
        view.MarkText = MarkText();
    return view;
}

void TTestSession::publish()
{
    // Once the work is finished the window shows its summary and closes.
    if (m_finished)
        return;
    m_frontEnd.showWork(view());
}

QString TTestSession::MarkText() const
{
    const int planned = qMax(1, m_plannedCount);
    // The mark is points times 5 over planned: 3.5 points of 5 planned gives 3.5.
    return m_language.format(Foundation::Msg::rsMarkFmt,
                             {m_points, (long long)planned, m_points * 5 / planned});
}

} // namespace Station
