/*
 * Exercises the test session engine through SessionHarness. Scoring and school marks are tested as
 * plain functions, followed by the planned question count, shuffling, and the course of a work
 * driven by NextPressed, Tick, ToggleVariant and BreakOff. The fake front end records each
 * question shown, each WorkView and each summary, so tests read the last view to see what the
 * window would display. Listeners connected through the harness observe OnAnswerChecked,
 * OnResultDue and OnWorkFinished; the ending tests fix the order in which these fire and check
 * that nothing acts on the work once its end has begun. Every StartWork here follows a prepare
 * call with a seed.
 */
#include "SessionFixture.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace Station;

namespace {

// One scoring case holds the variants of a question, whether each is right and picked, and the
// expected points.
struct ScoreCase
{
    const char* name;
    QList<std::pair<bool, bool>> variants; // (right, selected)
    double expected;
};

class Scoring : public ::testing::TestWithParam<ScoreCase>
{
};

TEST_P(Scoring, AnswerPoints)
{
    QList<CurrentAnswer> answers;
    // Flag -1 marks a right variant and 0 a wrong one, as in makeQuestion; the text is left empty
    // and the sign None.
    for (const auto& [right, selected] : GetParam().variants)
        answers.append({QString(), right ? -1 : 0, selected, ReviewSign::None});
    EXPECT_DOUBLE_EQ(answerPoints(answers), GetParam().expected);
}

// Every expected value fits (right chosen − wrong chosen) / right variants, never below zero.
// TwoOfThreeRightAndOneWrong gives (2 − 1) / 3 = 1/3, AllRightAndOneWrong gives (2 − 1) / 2 = 0.5,
// and AllVariantsWrong, with no right variant, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Engine, Scoring,
    ::testing::Values(
        ScoreCase{"AllRight", {{true, true}, {true, true}, {false, false}}, 1.0},
        ScoreCase{"HalfTheRight", {{true, true}, {true, false}, {false, false}}, 0.5},
        ScoreCase{"AllRightAndOneWrong", {{true, true}, {false, true}, {false, false}}, 0.5},
        ScoreCase{"Nothing", {{true, false}, {true, false}, {false, false}}, 0.0},
        ScoreCase{"TwoOfThreeRightAndOneWrong",
                  {{true, true}, {true, true}, {true, false}, {false, true}, {false, false}},
                  1.0 / 3},
        ScoreCase{"AllVariantsWrong", {{false, true}, {false, true}, {false, false}}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct MarkCase
{
    double mark;
    const char* text;
};

class SchoolMarks : public ::testing::TestWithParam<MarkCase>
{
};

TEST_P(SchoolMarks, Text)
{
    EXPECT_EQ(SchoolMark(GetParam().mark), QString::fromLatin1(GetParam().text));
}

// The cases fit this rule: a fraction of .5 or more rounds up and adds a minus (4.5 and 4.6 give
// 5-, 2.5 gives 3-), a smaller fraction is dropped (4.4 gives 4, 2.49 gives 2), and whole marks
// stand as they are.
INSTANTIATE_TEST_SUITE_P(Engine, SchoolMarks,
                         ::testing::Values(MarkCase{4.6, "5-"}, MarkCase{4.5, "5-"},
                                           MarkCase{4.4, "4"}, MarkCase{5, "5"},
                                           MarkCase{3.5, "4-"}, MarkCase{2.49, "2"},
                                           MarkCase{2.5, "3-"}, MarkCase{0.5, "1-"},
                                           MarkCase{0, "0"}));

TEST(PlannedCount, ControlModeTakesTheSmallerOfLimitAndQuestions)
{
    struct Case
    {
        bool control;
        int limit;
        int questions;
        int planned;
    };
    // In control mode a zero or negative limit plans no questions; outside control mode the limit
    // is ignored.
    for (const Case c : {Case{true, 5, 3, 3}, Case{true, 2, 4, 2}, Case{false, 2, 4, 4},
                         Case{true, 0, 4, 0}, Case{true, -3, 4, 0}, Case{false, 5, 0, 0}}) {
        // Mixing must not change the count.
        for (bool mix : {false, true}) {
            SessionHarness h(c.questions);
            h.session.ControlMode = c.control;
            h.session.QstLimit = c.limit;
            h.session.MixQst = mix;
            h.session.prepare(7);
            EXPECT_EQ(h.session.PlannedCount(), c.planned)
                << c.control << ' ' << c.limit << ' ' << c.questions << ' ' << mix;
        }
    }
}

TEST(PlannedCount, ControlModeWithoutMixingAsksTheFirstQuestionsInOrder)
{
    SessionHarness h(4);
    h.session.ControlMode = true;
    h.session.QstLimit = 2;
    h.session.ShowRightAnswers = false;
    h.session.prepare(1);
    QStringList asked;
    h.on(&TTestSession::OnAnswerChecked,
         [&](const CheckedAnswer& a) { asked.append(a.QuestionText); });
    h.session.StartWork();
    // With review off, each Next checks the answer and moves on, and Ending turns true once the
    // last planned question is checked; so Q3 and Q4 are never asked.
    while (!h.session.Ending())
        h.session.NextPressed();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Q1"), QStringLiteral("Q2")}));
}

TEST(Shuffling, TwoQuestionsAreAskedInReverseAndTwoVariantsSwapped)
{
    // With only two items, each of these seeds reverses them: Q2 is asked first and the wrong
    // variant is listed first, as its Flag 0 confirms.
    for (std::uint32_t seed : {1u, 2u, 3u, 99u}) {
        SessionHarness h(2, 1, 1);
        h.session.MixQst = true;
        h.session.MixAns = true;
        h.session.prepare(seed);
        h.session.StartWork();
        EXPECT_EQ(h.session.currentQuestion()->Text, QStringLiteral("Q2"));
        EXPECT_EQ(h.session.CurrentAnswers()[0].Text, QStringLiteral("wrong 1"));
        EXPECT_EQ(h.session.CurrentAnswers()[0].Flag, 0);
    }
}

// An empty work finishes inside StartWork with code 1, and counts one planned question and one
// result with no points.
TEST(Work, WithoutQuestionsEndsAtStartWithCountOne)
{
    SessionHarness h(0);
    h.session.prepare(1);
    int finishedCode = 0;
    h.on(&TTestSession::OnWorkFinished, [&](int code) { finishedCode = code; });
    h.session.StartWork();
    EXPECT_TRUE(h.session.Finished());
    EXPECT_EQ(finishedCode, 1);
    EXPECT_EQ(h.session.PlannedCount(), 1);
    EXPECT_EQ(h.session.resultCount(), 1);
    EXPECT_EQ(h.session.Points(), 0);
    EXPECT_EQ(h.frontEnd.summaries.size(), 1);
}

// What the window is told: the question, then after each step the
// selection, the review signs only while a checked answer is on show, and
// the mark gauge in hundredths.
TEST(Work, ReviewTakesTwoNextActionsAndShowsSigns)
{
    SessionHarness h(2, 2, 1);
    h.session.prepare(1);
    QList<CheckedAnswer> checked;
    h.on(&TTestSession::OnAnswerChecked, [&](const CheckedAnswer& a) { checked.append(a); });
    h.session.StartWork();
    EXPECT_EQ(h.frontEnd.shown, QStringList{QStringLiteral("1/2 Q1")});
    h.session.ToggleVariant(0); // one of the two right variants
    // The view after a toggle shows only the selection: the mark gauge stays at 0 of 100, with no
    // text before the first check.
    WorkView v = h.frontEnd.views.last();
    EXPECT_EQ(v.Selected, (QList<bool>{true, false, false}));
    EXPECT_FALSE(v.Review);
    EXPECT_EQ(v.Signs, QList<ReviewSign>(3, ReviewSign::None));
    EXPECT_EQ(v.MarkMaximum, 100);
    EXPECT_EQ(v.MarkPosition, 0);
    EXPECT_TRUE(v.MarkText.isEmpty());

    h.session.NextPressed();
    v = h.frontEnd.views.last();
    EXPECT_TRUE(v.Review);
    // Signs compare the selection with the right variants. Variant 0 is right and chosen, variant
    // 1 is right but missed, and the unchosen wrong variant 2 gets no sign.
    EXPECT_EQ(v.Signs,
              (QList<ReviewSign>{ReviewSign::RightChosen, ReviewSign::RightMissed, ReviewSign::None}));
    EXPECT_EQ(v.MarkMaximum, 100);
    // One of the two right variants scores 0.5, shown as 50 hundredths.
    EXPECT_EQ(v.MarkPosition, 50);
    EXPECT_FALSE(v.MarkText.isEmpty());
    const int views = h.frontEnd.views.size();
    h.session.ToggleVariant(2); // ignored during review
    // The ignored toggle sends no new view at all.
    EXPECT_EQ(h.frontEnd.views.size(), views);

    // The second Next leaves the review and shows question 2 with a cleared selection; the answer
    // was checked only once, on the first Next.
    h.session.NextPressed();
    v = h.frontEnd.views.last();
    EXPECT_EQ(h.frontEnd.shown, (QStringList{QStringLiteral("1/2 Q1"), QStringLiteral("2/2 Q2")}));
    EXPECT_FALSE(v.Review);
    EXPECT_EQ(v.Selected, QList<bool>(3, false));
    EXPECT_EQ(v.Signs, QList<ReviewSign>(3, ReviewSign::None));
    ASSERT_EQ(checked.size(), 1);
    EXPECT_EQ(checked[0].QuestionNo, 1);
    EXPECT_DOUBLE_EQ(checked[0].QuestionPoints, 0.5);

    h.select(true);
    h.session.NextPressed();
    v = h.frontEnd.views.last();
    // Both right variants of question 2 score 1.0, so the gauge reaches 0.5 + 1.0 = 1.5, that is
    // 150 of 200.
    EXPECT_EQ(v.MarkMaximum, 200);
    EXPECT_EQ(v.MarkPosition, 150);
}

// Without review the checked answer is never shown with signs: Next goes
// straight on, and the last question's Next ends the work.
TEST(Work, WithoutReviewNoSignsAreEverShown)
{
    SessionHarness h(2, 1, 1);
    h.session.ShowRightAnswers = false;
    h.session.prepare(1);
    h.session.StartWork();
    h.select(true);
    h.session.NextPressed();
    // The second question gets only its wrong variant and scores 0, so the final gauge shows 100
    // of 200.
    h.select(false);
    h.session.NextPressed();
    EXPECT_EQ(h.frontEnd.shown, (QStringList{QStringLiteral("1/2 Q1"), QStringLiteral("2/2 Q2")}));
    ASSERT_FALSE(h.frontEnd.views.isEmpty());
    for (const WorkView& v : std::as_const(h.frontEnd.views)) {
        EXPECT_FALSE(v.Review);
        EXPECT_EQ(v.Signs, QList<ReviewSign>(2, ReviewSign::None));
    }
    const WorkView& last = h.frontEnd.views.last();
    EXPECT_TRUE(h.session.Finished());
    // After the work has finished, Next is no longer offered.
    EXPECT_FALSE(last.NextOffered);
    EXPECT_EQ(last.MarkMaximum, 200);
    EXPECT_EQ(last.MarkPosition, 100);
}

TEST(Work, NextLockLastsUntilTheThirdTick)
{
    SessionHarness h;
    h.session.prepare(1);
    h.session.StartWork();
    const auto offered = [&h] { return h.frontEnd.views.last().NextOffered; };
    // The second round checks that the lock starts again after each Next.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(offered());
        h.session.Tick();
        EXPECT_FALSE(offered());
        h.session.Tick();
        EXPECT_FALSE(offered());
        h.session.Tick();
        EXPECT_TRUE(offered());
        h.session.NextPressed();
    }
}

TEST(Countdowns, QuestionTimerWarnsAtHalfAndQuarterAndPressesNextAtZero)
{
    SessionHarness h(3, 1, 1);
    h.session.QstTimeLimit = 20;
    h.session.ShowRightAnswers = false;
    h.session.prepare(1);
    QList<CheckedAnswer> checked;
    h.on(&TTestSession::OnAnswerChecked, [&](const CheckedAnswer& a) { checked.append(a); });
    h.session.StartWork();
    h.select(true);
    for (int t = 1; t <= 19; ++t) {
        h.session.Tick();
        const int left = 20 - t;
        // Colours for seconds left out of 20: Lime above 10, Yellow from 10 down to 6, and Red
        // from 5 down; 10 is half the limit and 5 a quarter.
        const TimeState expected = left <= 5    ? TimeState::Red
                                   : left <= 10 ? TimeState::Yellow
                                                : TimeState::Lime;
        EXPECT_EQ(h.frontEnd.views.last().QuestionTime, (Countdown{20, left, expected}));
    }
    EXPECT_EQ(h.session.QuestionNo(), 1);
    h.session.Tick(); // 0: Next with the selection as it is, even while locked
    ASSERT_EQ(checked.size(), 1);
    // The right variant chosen before time ran out is scored: 1.0.
    EXPECT_DOUBLE_EQ(checked[0].QuestionPoints, 1.0);
    EXPECT_EQ(h.session.QuestionNo(), 2);
    // The next question's countdown starts from the full 20 again.
    EXPECT_EQ(h.frontEnd.views.last().QuestionTime, (Countdown{20, 20, TimeState::Lime}));
}

TEST(Countdowns, QuestionTimerPausesDuringReviewWorkTimerEndsTheWorkThere)
{
    SessionHarness h(3);
    h.session.QstTimeLimit = 20;
    h.session.WorkTimeLimit = 60;
    h.session.prepare(1);
    h.session.StartWork();
    h.select(true);
    h.session.NextPressed(); // review of question 1
    for (int t = 0; t < 30; ++t)
        h.session.Tick();
    // After 30 ticks in review, the question countdown is still at its full 20. The work countdown
    // is at half, 30 of 60, and turns Yellow.
    EXPECT_EQ(h.frontEnd.views.last().QuestionTime, (Countdown{20, 20, TimeState::Lime}));
    EXPECT_EQ(h.frontEnd.views.last().WorkTime, (Countdown{60, 30, TimeState::Yellow}));
    for (int t = 0; t < 15; ++t)
        h.session.Tick();
    // 15 of 60 left is a quarter, so it turns Red.
    EXPECT_EQ(h.frontEnd.views.last().WorkTime, (Countdown{60, 15, TimeState::Red}));
    int code = 0;
    // The listener is connected only now, while the work is still open after 45 of its 60 seconds.
    h.on(&TTestSession::OnWorkFinished, [&](int c) { code = c; });
    for (int t = 0; t < 15; ++t)
        h.session.Tick();
    EXPECT_TRUE(h.session.Finished());
    EXPECT_EQ(code, 1);                    // a countdown end counts as completed
    EXPECT_EQ(h.session.resultCount(), 3); // unanswered questions count as 0 points
    EXPECT_DOUBLE_EQ(h.session.Points(), 1.0);
}

TEST(Countdowns, HiddenIndicatorsSwitchTheirLimitsOff)
{
    SessionHarness h(2);
    h.session.QstTimeLimit = 20;
    h.session.WorkTimeLimit = 60;
    h.session.HideQstTime = true;
    h.session.HideTotalTime = true;
    h.session.prepare(1);
    h.session.StartWork();
    // 500 ticks are far past both limits, but with both indicators hidden neither countdown runs,
    // so the work stays on question 1, unchecked.
    for (int t = 0; t < 500; ++t)
        h.session.Tick();
    EXPECT_FALSE(h.session.QstTimerOn());
    EXPECT_FALSE(h.session.WorkTimerOn());
    EXPECT_EQ(h.session.QuestionNo(), 1);
    EXPECT_FALSE(h.session.Checked());
    EXPECT_FALSE(h.session.Ending());
}

TEST(Ending, NothingActsOnTheWorkOnceFinishWorkHasBegun)
{
    SessionHarness h(3);
    h.session.QstTimeLimit = 5;
    h.session.prepare(1);
    int results = 0, finishes = 0, checks = 0;
    h.on(&TTestSession::OnAnswerChecked, [&](const CheckedAnswer&) { ++checks; });
    h.on(&TTestSession::OnWorkFinished, [&](int) { ++finishes; });
    // Events that arrive while the result line is being written (a modal
    // retry question runs the event loop) must not touch the work.
    h.on(&TTestSession::OnResultDue, [&] {
        ++results;
        h.session.NextPressed();
        h.session.Tick();
        h.session.ToggleVariant(0);
        h.session.BreakOff();
        h.session.setSummary(QStringLiteral("summary"));
    });
    // The first BreakOff begins the ending; OnResultDue fires during it, and every call made from
    // that listener is ignored.
    h.session.StartWork();
    h.session.BreakOff();
    // On an open work, these ten ticks would run out the 5-second question limit. Here the ticks,
    // the Next and the FinishWork call change nothing.
    for (int t = 0; t < 10; ++t)
        h.session.Tick();
    h.session.NextPressed();
    h.session.FinishWork(true);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(checks, 0);
    // Ticking is stopped exactly once, and the only summary shown is the one set from inside
    // OnResultDue.
    EXPECT_EQ(h.frontEnd.stopped, 1);
    EXPECT_EQ(h.frontEnd.summaries, QStringList{QStringLiteral("summary")});
    // The ToggleVariant made during the ending did not select variant 0.
    EXPECT_FALSE(h.session.CurrentAnswers()[0].Selected);
}

// Each notification reaches every listener; at the end the result line comes
// first, then Finished, then OnWorkFinished, then the summary it set.
TEST(Ending, ResultThenFinishedThenNotificationThenSummary)
{
    SessionHarness h(1);
    h.session.ShowRightAnswers = false;
    h.session.prepare(1);
    QStringList events;
    // Two listeners on the same notification both receive it, in the order they were connected.
    for (const char* listener : {"window", "reporter"}) {
        h.on(&TTestSession::OnAnswerChecked, [&events, listener](const CheckedAnswer& a) {
            events.append(
                QStringLiteral("%1 checked %2").arg(QLatin1String(listener)).arg(a.QuestionNo));
        });
    }
    h.on(&TTestSession::OnResultDue, [&] {
        // Finished is still false while the result is due. setSummary here only stores the text,
        // since the done event sees no summary shown yet.
        events.append(QStringLiteral("result finished=%1").arg(h.session.Finished()));
        h.session.setSummary(QStringLiteral("summary"));
    });
    h.on(&TTestSession::OnWorkFinished, [&](int code) {
        events.append(QStringLiteral("done %1 finished=%2 summaries=%3")
                          .arg(code)
                          .arg(h.session.Finished())
                          .arg(h.frontEnd.summaries.size()));
    });
    h.session.StartWork();
    h.session.NextPressed();
    // The summary is shown only after OnWorkFinished has run.
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("window checked 1"), QStringLiteral("reporter checked 1"),
                           QStringLiteral("result finished=0"),
                           QStringLiteral("done 1 finished=1 summaries=0")}));
    EXPECT_EQ(h.frontEnd.summaries, QStringList{QStringLiteral("summary")});
}

// N of a work broken off with Esc: the answered questions, the question on
// review included, at least 1; the mark never exceeds 5.
TEST(Ending, BreakOffCountsTheQuestionOnReview)
{
    struct Case
    {
        int answered;  // questions answered right before Esc
        bool onReview; // Esc pressed while the last answer is on review
        int expectedN;
    };
    // With 0 answered, N is still 1; 3 answered and left give 3. An answer still on review counts,
    // so 4 on review gives 4 and 1 on review gives 1.
    for (const Case c :
         {Case{0, false, 1}, Case{3, false, 3}, Case{4, true, 4}, Case{1, true, 1}}) {
        SessionHarness h(5);
        h.session.prepare(1);
        h.session.StartWork();
        for (int i = 0; i < c.answered; ++i) {
            h.select(true);
            h.session.NextPressed(); // check
            // When onReview is set, the last answer stays on review; every earlier one is left
            // with a second Next.
            if (i + 1 < c.answered || !c.onReview)
                h.session.NextPressed(); // leave the review
        }
        h.session.BreakOff();
        EXPECT_EQ(h.session.resultCount(), c.expectedN) << c.answered << ' ' << c.onReview;
        // Every answered question is right, so Points equals the answered count and points × 5 / N
        // is at most 5.
        EXPECT_LE(h.session.Points() * 5 / h.session.resultCount(), 5.0);
        EXPECT_FALSE(h.session.completed());
    }
}

TEST(Marks, MarkTextUsesPlannedCount)
{
    // The mark is printed with the current locale's decimal separator, so this test sets a comma
    // locale.
    Foundation::Locale comma;
    comma.decimalSeparator = QStringLiteral(",");
    Foundation::Locale::setCurrent(comma);
    SessionHarness h(5);
    h.session.prepare(1);
    h.session.StartWork();
    // Three questions are answered right and a fourth is left empty, each checked and then left
    // with two Nexts; the fifth is never reached.
    for (int i = 0; i < 4; ++i) {
        if (i < 3)
            h.select(true);
        h.session.NextPressed();
        h.session.NextPressed();
    }
    // The total is 3 of the 5 planned questions, not of the 4 answered, and the mark is 3 × 5 / 5
    // = 3,0.
    EXPECT_EQ(h.session.MarkText(),
              QStringLiteral("Набрано баллов:     3 из 5\r\nВаша оценка:  3,0"));
    // Restores the system locale so that later tests format numbers as before.
    Foundation::Locale::setCurrent(Foundation::Locale::fromSystem());
}

} // namespace
