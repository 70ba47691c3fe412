/*
 * Checks that shuffling with a seeded Foundation::Random moves every item. Two answers always
 * swap, three questions only ever land in one of the two rotations, and fewer than two items stay
 * put. GetQuestion is also checked at indexes outside the list.
 */
#include <questions/QuestionList.h>

#include <set>

#include <gtest/gtest.h>

using namespace Questions;

namespace {

// Answers are numbered "0", "1", ... and only the first has flag -1, so a test can follow where
// the right answer went and whether its flag went with it.
TQuestion question(const char* text, int answers)
{
    TQuestion q;
    q.Text = QString::fromLatin1(text);
    for (int i = 0; i < answers; ++i)
        q.Answers.append({QString::number(i), i == 0 ? -1 : 0});
    return q;
}

TEST(CyclicShuffle, TwoAnswersAreAlwaysExchangedWithTheirFlags)
{
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        Foundation::Random random(seed);
        TQuestion q = question("q", 2);
        q.ShuffleAnswers(random);
        EXPECT_EQ(q.Answers[0].Text, QStringLiteral("1"));
        EXPECT_EQ(q.Answers[0].Flag, 0);
        EXPECT_EQ(q.Answers[1].Text, QStringLiteral("0"));
        EXPECT_EQ(q.Answers[1].Flag, -1);
    }
}

TEST(CyclicShuffle, ThreeGiveBothRotationsAndNothingElse)
{
    std::set<QString> seen;
    // Over 200 seeds the set of orders seen must be exactly the two rotations of "abc": neither
    // the unchanged order nor any of the three swaps may appear.
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        Foundation::Random random(seed);
        TQuestionList list;
        for (const char* t : {"a", "b", "c"})
            list.append(question(t, 2));
        list.Shuffle(random);
        const QString order =
            list.GetQuestion(0)->Text + list.GetQuestion(1)->Text + list.GetQuestion(2)->Text;
        seen.insert(order);
    }
    EXPECT_EQ(seen, (std::set<QString>{QStringLiteral("bca"), QStringLiteral("cab")}));
}

TEST(CyclicShuffle, FewerThanTwoItemsStayAsTheyAre)
{
    Foundation::Random random(1);
    TQuestion one = question("q", 1);
    one.ShuffleAnswers(random);
    EXPECT_EQ(one.Answers.size(), 1);
    TQuestionList empty;
    empty.Shuffle(random);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(QuestionList, GetQuestionOutsideTheListIsNone)
{
    TQuestionList list;
    list.append(question("q", 2));
    EXPECT_NE(list.GetQuestion(0), nullptr);
    EXPECT_EQ(list.GetQuestion(1), nullptr);
    EXPECT_EQ(list.GetQuestion(-1), nullptr);
}

} // namespace
