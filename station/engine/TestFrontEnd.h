#pragma once

#include <QList>
#include <QString>

namespace Questions {
class TQuestion;
}

namespace Station {

enum class TimeState
{
    Lime,
    Yellow,
    Red
};

// The review sign of a variant, shown while a checked answer is on show.
enum class ReviewSign
{
    None,
    RightChosen, // a right variant the pupil selected
    RightMissed, // a right variant the pupil did not select
};

// A countdown's gauge: the whole of it, what is left, and its colour.
struct Countdown
{
    int Limit = 0;
    int Left = 0;
    TimeState State = TimeState::Lime;

    bool operator==(const Countdown&) const = default;
};

// What the window shows of the work at one moment, all decided by the
// engine: the window renders it as it is.
struct WorkView
{
    // Per variant of the question on show, in display order.
    QList<bool> Selected;
    QList<ReviewSign> Signs; // None everywhere unless Review
    // A checked answer is on show with its review signs.
    bool Review = false;
    Countdown QuestionTime;
    Countdown WorkTime;
    bool NextOffered = false;
    // The mark gauge: hundredths of points out of hundredths of the
    // questions answered, and the mark's text once an answer was checked.
    int MarkMaximum = 100;
    int MarkPosition = 0;
    QString MarkText;

    bool operator==(const WorkView&) const = default;
};

// What the engine asks of its window. The engine tells it what to show and
// never opens a dialog itself: the window (or a test, or kv2tool) answers
// here.
class TestFrontEnd
{
public:
    virtual ~TestFrontEnd() = default;
    // A new question comes on show: NUMBER of PLANNED, its variants in
    // display order. A WorkView with its selection follows.
    virtual void showQuestion(int number, int planned, const Questions::TQuestion& question)
    {
        Q_UNUSED(number)
        Q_UNUSED(planned)
        Q_UNUSED(question)
    }
    // The work's state after every step of it.
    virtual void showWork(const WorkView& view) { Q_UNUSED(view) }
    // Ends the work for good on screen: the tick stops and the window gives
    // up its always-on-top state.
    virtual void stopTicking() {}
    // The summary box, waiting for OK; the window closes after it.
    virtual void showSummary(const QString& text) = 0;
    // A question with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(const QString& question) = 0;
};

} // namespace Station
