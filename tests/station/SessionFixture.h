#pragma once

#include <station/engine/TestSession.h>

#include <QStringList>

#include <memory>

// A front end that records what the engine asks of the window, a clock the
// test moves by hand, and questions made to order.
class FakeFrontEnd : public Station::TestFrontEnd
{
public:
    void showQuestion(int number, int planned, const Questions::TQuestion& question) override
    {
        shown.append(QStringLiteral("%1/%2 %3").arg(number).arg(planned).arg(question.Text));
    }
    void showWork(const Station::WorkView& view) override { views.append(view); }
    void stopTicking() override { ++stopped; }
    void showSummary(const QString& text) override { summaries.append(text); }
    bool AskYesNo(const QString& question) override
    {
        questions.append(question);
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QStringList shown; // "number/planned text" of each question shown
    QList<Station::WorkView> views;
    int stopped = 0;
    QStringList summaries;
    QStringList questions;
    QList<bool> answers; // given to AskYesNo in turn; No when none is left
};

struct FakeClock
{
    double now = 45000.5; // 15 March 2023, noon
    void advanceSeconds(double s) { now += s / 86400.0; }
};

// A question "Qn" with RIGHT right variants followed by WRONG wrong ones.
inline Questions::TQuestion makeQuestion(const QString& text, int right, int wrong)
{
    Questions::TQuestion q;
    q.Text = text;
    for (int i = 0; i < right; ++i)
        q.Answers.append({QStringLiteral("right %1").arg(i + 1), -1});
    for (int i = 0; i < wrong; ++i)
        q.Answers.append({QStringLiteral("wrong %1").arg(i + 1), 0});
    return q;
}

class SessionHarness
{
public:
    explicit SessionHarness(int questions = 5, int right = 1, int wrong = 2,
                            double startTime = 45000.5)
        : clock{startTime}, session(frontEnd, language, [this] { return clock.now; })
    {
        for (int i = 0; i < questions; ++i)
            session.Questions.append(makeQuestion(QStringLiteral("Q%1").arg(i + 1), right, wrong));
        session.MixQst = false;
        session.MixAns = false;
    }

    // Connects a listener to one of the session's notifications.
    template <typename Signal, typename Listener> void on(Signal signal, Listener listener)
    {
        QObject::connect(&session, signal, &session, std::move(listener));
    }

    // Selects every right (or every wrong) variant of the question on show.
    void select(bool right)
    {
        const auto& answers = session.CurrentAnswers();
        for (int i = 0; i < answers.size(); ++i) {
            if (answers[i].isRight() == right)
                session.ToggleVariant(i);
        }
    }

    FakeFrontEnd frontEnd;
    Foundation::TLanguage language{QStringLiteral("/nonexistent/Kvilant2")};
    FakeClock clock;
    Station::TTestSession session;
};
