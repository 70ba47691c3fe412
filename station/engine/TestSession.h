#pragma once

#include "TestFrontEnd.h"
#include "WorkOptions.h"

#include <foundation/Language.h>
#include <foundation/Random.h>
#include <questions/QuestionList.h>

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace Station {

// One variant of the question on show, in display order.
struct CurrentAnswer
{
    QString Text;
    std::int32_t Flag = 0; // non-zero: right
    bool Selected = false;
    ReviewSign Sign = ReviewSign::None;

    bool isRight() const { return Flag != 0; }
};

// What OnAnswerChecked carries: the answer just checked.
struct CheckedAnswer
{
    int QuestionNo = 0;
    QString QuestionText;
    double QuestionPoints = 0;
    double Points = 0; // the work's points after this question
    QList<CurrentAnswer> Answers;
};

// The points of one checked answer: (RS / R) / (WS + 1), where R is the count
// of right variants, RS of selected right ones and WS of selected wrong ones;
// 0 when no variant is right.
double answerPoints(const QList<CurrentAnswer>& answers);

// The school mark text of a mark: the whole part of mark + 0.5, followed by
// "-" when the fraction of the mark is one half or more.
QString SchoolMark(double mark);

// The state and rules of one work, from its start to its result. The window
// feeds it the Next action, clicks on variants, the confirmed Esc and the
// one-second tick, and the engine tells it what to show after each (the
// front end's showQuestion and showWork); the result line and the live
// reports listen to its notifications, each a signal connected directly, so
// the engine goes on only after every listener has returned.
class TTestSession : public QObject
{
    Q_OBJECT

public:
    // Takes StartTime from the clock (before the topics are loaded, so the
    // work time includes their loading).
    TTestSession(TestFrontEnd& frontEnd, const Foundation::TLanguage& language,
                 std::function<double()> clock);

    // Inputs, set before StartWork.
    bool ControlMode = false;
    bool MixQst = true;
    bool MixAns = true;
    int QstTimeLimit = 0;
    int WorkTimeLimit = 0;
    int QstLimit = 5;
    bool ShowRightAnswers = true;
    bool HideQstTime = false;
    bool HideTotalTime = false;
    QString PupilName;
    QString TopicsText;
    Questions::TQuestionList Questions;

    // Copies the work options into the inputs.
    void applyOptions(const WorkOptions& options);
    // Seeds the generator, shuffles the questions when MixQst and computes
    // PlannedCount: the last steps of preparing a work.
    void prepare(std::uint32_t seed);

    // The text shown to the pupil when the work ends. The listener of
    // OnResultDue that writes the result line sets it; empty until then.
    void setSummary(const QString& text) { m_summary = text; }
    const QString& Summary() const { return m_summary; }

    void StartWork();
    void NextPressed();
    void ToggleVariant(int index);
    void Tick();
    void BreakOff() { FinishWork(false); }
    void FinishWork(bool completed);

    QString MarkText() const;

    // Working state.
    int PlannedCount() const { return m_plannedCount; }
    int QuestionNo() const { return m_questionNo; }
    double Points() const { return m_points; }
    double StartTime() const { return m_startTime; }
    double EndTime() const { return m_endTime; }
    bool Checked() const { return m_checked; }
    bool Finished() const { return m_finished; }
    // True from the moment FinishWork began: nothing acts on the work then.
    bool Ending() const { return m_ending; }
    bool completed() const { return m_completed; }
    bool QstTimerOn() const { return QstTimeLimit > 0 && !HideQstTime; }
    bool WorkTimerOn() const { return WorkTimeLimit > 0 && !HideTotalTime; }
    // What the window is to show now; the front end is told it after every
    // step of the work.
    WorkView view() const;
    const QList<CurrentAnswer>& CurrentAnswers() const { return m_currentAnswers; }
    const Questions::TQuestion* currentQuestion() const;
    const QString& ComputerName() const { return m_computerName; }
    const QString& UserName() const { return m_userName; }

    // The count of questions the result line divides by: PlannedCount for a
    // completed work; for a work broken off, the questions answered, the
    // question on review counted, and never less than 1.
    int resultCount() const;

Q_SIGNALS:
    // Raised by StartWork before the first question is shown.
    void OnWorkStarted();
    // Raised after every checked answer.
    void OnAnswerChecked(const Station::CheckedAnswer& answer);
    // Raised once when the work ends, before Finished is set: the result
    // line is written and the summary set (setSummary) here.
    void OnResultDue();
    // Raised after OnResultDue, once Finished is set: 1 when the work was
    // completed, 2 when it was broken off. The summary is shown after it.
    void OnWorkFinished(int completionCode);

private:
    void Advance();
    void loadQuestion(int index);
    void CheckAnswers();
    void publish();
    static TimeState levelFor(int left, int limit, TimeState current);

    TestFrontEnd& m_frontEnd;
    const Foundation::TLanguage& m_language;
    std::function<double()> m_clock;
    Foundation::Random m_random;

    int m_plannedCount = 0;
    int m_questionNo = 0;
    int m_answered = 0; // answers checked so far
    double m_points = 0;
    double m_startTime = 0;
    double m_endTime = 0;
    bool m_checked = true;
    bool m_finished = false;
    bool m_ending = false;
    bool m_completed = false;
    int m_nextLock = 0;
    int m_qstTimeLeft = 0;
    int m_workTimeLeft = 0;
    TimeState m_qstTimeState = TimeState::Lime;
    TimeState m_workTimeState = TimeState::Lime;
    QList<CurrentAnswer> m_currentAnswers;
    QString m_computerName;
    QString m_userName;
    QString m_summary;
};

} // namespace Station
