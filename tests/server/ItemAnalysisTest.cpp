// The item analysis over small lessons whose figures are worked out by hand
// here, the reports made by the station's own report builder; the feed
// from a server endpoint; the analysis as a table and as clipboard text.
#include "AnswerFixture.h"
#include "TestUtil.h"
#include "statistics/Loopback.h"

#include <server/analysis/AnalysisTable.h>
#include <server/analysis/ItemAnalysis.h>
#include <server/analysis/ItemAnalysisFeed.h>
#include <statistics/Scorehaller.h>
#include <statistics/StatMessages.h>

#include <QSignalSpy>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

using AnswerFixture::details;
using Server::ItemAnalysis;
using Server::QuestionStats;
using TestUtil::u8;

namespace {

const QString Topics = u8("Дроби;Проценты");

struct Expected
{
    QString text;
    qsizetype answered;
    double facility;
    double whollyRight;
    std::optional<double> discrimination;
    // A variant each: its text, "+" when right, a blank, its share.
    QStringList variants;
};

void expectFigures(const QList<QuestionStats>& questions, const QList<Expected>& expected)
{
    ASSERT_EQ(questions.size(), expected.size());
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const QuestionStats& q = questions[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.text.toStdString());
        EXPECT_EQ(q.topics, Topics);
        EXPECT_EQ(q.text, e.text);
        EXPECT_EQ(q.answered, e.answered);
        EXPECT_NEAR(q.facility, e.facility, 1e-9);
        EXPECT_NEAR(q.whollyRight, e.whollyRight, 1e-9);
        ASSERT_EQ(q.discrimination.has_value(), e.discrimination.has_value());
        if (e.discrimination) {
            EXPECT_NEAR(*q.discrimination, *e.discrimination, 1e-9);
        }
        QStringList variants;
        for (const QuestionStats::Variant& v : q.variants)
            variants << v.text + (v.right ? QStringLiteral("+ ") : QStringLiteral(" ")) +
                            QString::number(v.share);
        EXPECT_EQ(variants, e.variants);
    }
}

// Opens a session for each work, in order from 0, and feeds their answers:
// work by work, or the first answer of every work, then the second, ...
void feed(ItemAnalysis& analysis, const QList<QStringList>& works, bool questionByQuestion)
{
    for (qsizetype w = 0; w < works.size(); ++w)
        analysis.openSession(w, Topics);
    qsizetype longest = 0;
    for (const QStringList& work : works)
        longest = std::max(longest, work.size());
    const auto add = [&](qsizetype w, qsizetype a) {
        if (a < works[w].size()) {
            EXPECT_TRUE(analysis.addReport(w, details(works[w][a], int(a) + 1)));
        }
    };
    for (qsizetype outer = 0; outer < (questionByQuestion ? longest : works.size()); ++outer)
        for (qsizetype inner = 0; inner < (questionByQuestion ? works.size() : longest); ++inner)
            questionByQuestion ? add(inner, outer) : add(outer, inner);
}

struct FiguresCase
{
    const char* name;
    QList<QStringList> works;
    bool questionByQuestion;
    QList<Expected> expected;
};
void PrintTo(const FiguresCase& c, std::ostream* os)
{
    *os << c.name;
}

class Figures : public ::testing::TestWithParam<FiguresCase>
{
};

TEST_P(Figures, Case)
{
    ItemAnalysis analysis;
    feed(analysis, GetParam().works, GetParam().questionByQuestion);
    expectFigures(analysis.questions(), GetParam().expected);
    EXPECT_EQ(analysis.unreadable(), 0);
}

// A's points 1 1 1 0 0 against the rest of the work, B's, 1 1 0 0 0:
// deviations from the means 0.6 and 0.4 are .4 .4 .4 -.6 -.6 and
// .6 .6 -.4 -.4 -.4, their products sum to 0.8, the squares to 1.2 each:
// r = 0.8 / 1.2, for B against A alike.
const QList<QStringList> FivePupils = {
    {u8("A?: +a* -b"), u8("B?: +c* -d")}, {u8("A?: +a* -b"), u8("B?: +c* -d")},
    {u8("A?: +a* -b"), u8("B?: +c -d*")}, {u8("A?: +a -b*"), u8("B?: +c -d*")},
    {u8("A?: +a -b*"), u8("B?: +c -d")},
};

// Q's points 1 .5 .5 .25 0 (mean .45) against R + S, 2 1 2 0 1 (mean 1.2):
// deviations .55 .05 .05 -.2 -.45 and .8 -.2 .8 -1.2 -.2, products summing
// to 0.8, squares to 0.55 and 2.8.
// R's 1 0 1 0 1 (mean .6) against Q + S, 2 1.5 1.5 .25 0 (mean 1.05):
// deviations .4 -.6 .4 -.6 .4 and .95 .45 .45 -.8 -1.05, products 0.35,
// squares 1.2 and 3.05.
// S's 1 1 1 0 0 (mean .6) against Q + R, 2 .5 1.5 .25 1 (mean 1.05):
// deviations .4 .4 .4 -.6 -.6 and .95 -.55 .45 -.8 -.05, products 0.85,
// squares 1.2 and 2.05.
const QList<QStringList> PartialPoints = {
    {u8("Q?: +a* +b* -c"), u8("R?: +r* -s"), u8("S?: +t* -u -w")},
    {u8("Q?: +a* +b -c"), u8("R?: +r -s*"), u8("S?: -w +t* -u")},
    {u8("Q?: +a +b* -c"), u8("R?: +r* -s"), u8("S?: +t* -u -w")},
    {u8("Q?: +a* +b -c*"), u8("R?: +r -s"), u8("S?: +t -u* -w")},
    {u8("Q?: +a +b -c"), u8("R?: +r* -s"), u8("S?: +t -u -w*")},
};

INSTANTIATE_TEST_SUITE_P(
    ItemAnalysis, Figures,
    ::testing::Values(
        // Every A comes before any B, so each A's rest of the work is 0
        // when A arrives and grows with B afterwards.
        FiguresCase{"TheRestOfTheWorkGrowsAfterTheAnswer",
                    FivePupils,
                    true,
                    {{u8("B?"), 5, 40, 40, 0.8 / 1.2, {u8("c+ 40"), u8("d 40")}},
                     {u8("A?"), 5, 60, 60, 0.8 / 1.2, {u8("a+ 60"), u8("b 40")}}}},
        FiguresCase{"PartialPointsAgainstTwoOthers",
                    PartialPoints,
                    false,
                    {{u8("Q?"),
                      5,
                      45,
                      20,
                      0.8 / std::sqrt(0.55 * 2.8),
                      {u8("a+ 60"), u8("b+ 40"), u8("c 20")}},
                     {u8("R?"), 5, 60, 60, 0.35 / std::sqrt(1.2 * 3.05), {u8("r+ 60"), u8("s 20")}},
                     {u8("S?"),
                      5,
                      60,
                      60,
                      0.85 / std::sqrt(1.2 * 2.05),
                      {u8("t+ 60"), u8("u 20"), u8("w 20")}}}},
        FiguresCase{"FewerThanFiveAnswers",
                    FivePupils.first(4),
                    false,
                    {{u8("B?"), 4, 50, 50, std::nullopt, {u8("c+ 50"), u8("d 50")}},
                     {u8("A?"), 4, 75, 75, std::nullopt, {u8("a+ 75"), u8("b 25")}}}},
        // A's points are the same in every work, and so is B's rest.
        FiguresCase{"TheSamePointsEverywhere",
                    {{u8("A?: +a* -b"), u8("B?: +c* -d")},
                     {u8("A?: +a* -b"), u8("B?: +c* -d")},
                     {u8("A?: +a* -b"), u8("B?: +c -d*")},
                     {u8("A?: +a* -b"), u8("B?: +c -d*")},
                     {u8("A?: +a* -b"), u8("B?: +c -d")}},
                    false,
                    {{u8("B?"), 5, 40, 40, std::nullopt, {u8("c+ 40"), u8("d 40")}},
                     {u8("A?"), 5, 100, 100, std::nullopt, {u8("a+ 100"), u8("b 0")}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ItemAnalysis, OneQuestionWhateverTheOrderOfItsVariants)
{
    ItemAnalysis analysis;
    analysis.openSession(0, Topics);
    analysis.openSession(1, Topics);
    analysis.openSession(2, u8("Геометрия"));
    analysis.addReport(0, details(u8("A?: +a* -b -c")));
    analysis.addReport(1, details(u8("A?: -c -b* +a")));
    // Another topic, or another right variant, is another question.
    analysis.addReport(2, details(u8("A?: +a* -b -c")));
    analysis.addReport(1, details(u8("A?: -a +b* -c"), 2));

    const QList<QuestionStats> questions = analysis.questions();
    ASSERT_EQ(questions.size(), 3);
    expectFigures({questions[0]},
                  {{u8("A?"), 2, 50, 50, std::nullopt, {u8("a+ 50"), u8("b 50"), u8("c 0")}}});
    EXPECT_EQ(questions[1].topics, u8("Геометрия"));
    EXPECT_TRUE(questions[2].variants[1].right);
}

TEST(ItemAnalysis, UnreadableReportsAreCountedAndSkipped)
{
    ItemAnalysis analysis;
    analysis.openSession(0, Topics);
    analysis.openSession(1, Topics);
    EXPECT_TRUE(analysis.addReport(0, details(u8("A?: +a* -b"))));
    EXPECT_FALSE(analysis.addReport(0, QStringLiteral("report")));
    EXPECT_FALSE(
        analysis.addReport(1, details(u8("A?: +a -b*")).replace(u8("баллов"), u8("очков"))));
    EXPECT_FALSE(analysis.addReport(7, details(u8("A?: +a -b*"))));

    expectFigures(analysis.questions(),
                  {{u8("A?"), 1, 100, 100, std::nullopt, {u8("a+ 100"), u8("b 0")}}});
    EXPECT_EQ(analysis.unreadable(), 2);
    EXPECT_EQ(analysis.reportCount(0), 2);
    EXPECT_EQ(analysis.reportCount(1), 1);
    EXPECT_EQ(analysis.reportCount(7), 0);
    analysis.setScope(QSet<qsizetype>{1});
    EXPECT_EQ(analysis.unreadable(), 1);
    EXPECT_TRUE(analysis.questions().isEmpty());
}

TEST(ItemAnalysis, ScopeOfChosenWorks)
{
    // The five pupils without the B of the first two.
    QList<QStringList> works = FivePupils;
    works[0].removeLast();
    works[1].removeLast();
    ItemAnalysis analysis;
    feed(analysis, works, false);
    analysis.setScope(QSet<qsizetype>{1, 2, 3, 4, 5});

    // In scope as they come: the B of the second pupil, and a work opened
    // later in the set; not so the B of the first pupil, or a work opened
    // later outside the set.
    analysis.addReport(1, details(FivePupils[1][1], 2));
    analysis.addReport(0, details(FivePupils[0][1], 2));
    analysis.openSession(5, Topics);
    analysis.addReport(5, details(u8("C?: +e -f*")));
    analysis.openSession(6, Topics);
    analysis.addReport(6, details(u8("C?: +e* -f")));
    expectFigures(analysis.questions(),
                  {{u8("C?"), 1, 0, 0, std::nullopt, {u8("e+ 0"), u8("f 100")}},
                   {u8("B?"), 4, 25, 25, std::nullopt, {u8("c+ 25"), u8("d 50")}},
                   {u8("A?"), 4, 50, 50, std::nullopt, {u8("a+ 50"), u8("b 50")}}});

    // The whole lesson again, as if it had been fed in one scope.
    analysis.setScope(std::nullopt);
    expectFigures(analysis.questions(),
                  {{u8("B?"), 5, 40, 40, 0.8 / 1.2, {u8("c+ 40"), u8("d 40")}},
                   {u8("C?"), 2, 50, 50, std::nullopt, {u8("e+ 50"), u8("f 50")}},
                   {u8("A?"), 5, 60, 60, 0.8 / 1.2, {u8("a+ 60"), u8("b 40")}}});
}

TEST(ItemAnalysisFeed, FollowsTheEndpoint)
{
    Loopback::useOwnPorts();
    auto server = std::make_unique<Statistics::TScorehaller>();
    const auto open = [&server] {
        Statistics::TSMSessionInit init;
        init.PupilName = u8("Ученик");
        init.Mode = QStringLiteral("K");
        init.Topics = Topics;
        return server->openSession(init)->Id;
    };
    const auto update = [&server](std::uint32_t id, const QString& details) {
        Statistics::TSMSessionUpdate update;
        update.SessionId = id;
        update.Details = details;
        server->updateSession(update);
    };
    // Answered before the feed is made.
    update(open(), details(u8("A?: +a* -b")));

    ItemAnalysis analysis;
    Server::ItemAnalysisFeed feed(server->book(), analysis);
    QSignalSpy changed(&feed, &Server::ItemAnalysisFeed::changed);
    const std::uint32_t second = open();
    update(second, details(u8("A?: +a -b*")));
    update(second, QStringLiteral("report"));
    // A report the endpoint refuses for its limits, and the end of the work.
    update(second, QString(Statistics::SessionBook::MaxReportCharsPerSession, u'x'));
    server->closeSession(second, 1);

    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(analysis.unreadable(), 1);
    const QList<Expected> figures = {
        {u8("A?"), 2, 50, 50, std::nullopt, {u8("a+ 50"), u8("b 50")}}};
    expectFigures(analysis.questions(), figures);

    server.reset();
    expectFigures(analysis.questions(), figures);
}

TEST(AnalysisTable, TableAndClipboardText)
{
    ItemAnalysis analysis;
    feed(analysis, FivePupils, false);
    for (qsizetype session : {5, 6, 7})
        analysis.openSession(session, Topics);
    analysis.addReport(5, details(u8("T\tX?: +a* -b")));
    analysis.addReport(6, details(u8("T\tX?: +a -b*")));
    analysis.addReport(7, details(u8("T\tX?: +a -b")));

    const Spreadsheet::Table table = Server::analysisTable(analysis.questions());
    EXPECT_EQ(table.header,
              QStringList({u8("Тема"), u8("Вопрос"), u8("Ответов"), u8("Решаемость, %"),
                           u8("Верно полностью, %"), u8("Дискриминация"), u8("Вариант"),
                           u8("Верный"), u8("Выбрали, %")}));
    using Row = QList<Spreadsheet::Cell>;
    const QString no;
    const QString right = QStringLiteral("+");
    const Row indent(6, no);
    EXPECT_EQ(table.rows, QList<Row>({
                              {Topics, u8("T\tX?"), 3.0, 33.3, 33.3, no},
                              indent + Row{u8("a"), right, 33.3},
                              indent + Row{u8("b"), no, 33.3},
                              {Topics, u8("B?"), 5.0, 40.0, 40.0, 0.67},
                              indent + Row{u8("c"), right, 40.0},
                              indent + Row{u8("d"), no, 40.0},
                              {Topics, u8("A?"), 5.0, 60.0, 60.0, 0.67},
                              indent + Row{u8("a"), right, 60.0},
                              indent + Row{u8("b"), no, 40.0},
                          }));

    EXPECT_EQ(Server::analysisText(table, AnswerFixture::withSeparator(QStringLiteral(","))),
              u8("Тема\tВопрос\tОтветов\tРешаемость, %\tВерно полностью, %\tДискриминация\t"
                 "Вариант\tВерный\tВыбрали, %\r\n"
                 "Дроби;Проценты\tT X?\t3\t33,3\t33,3\t\r\n"
                 "\t\t\t\t\t\ta\t+\t33,3\r\n"
                 "\t\t\t\t\t\tb\t\t33,3\r\n"
                 "Дроби;Проценты\tB?\t5\t40\t40\t0,67\r\n"
                 "\t\t\t\t\t\tc\t+\t40\r\n"
                 "\t\t\t\t\t\td\t\t40\r\n"
                 "Дроби;Проценты\tA?\t5\t60\t60\t0,67\r\n"
                 "\t\t\t\t\t\ta\t+\t60\r\n"
                 "\t\t\t\t\t\tb\t\t40\r\n"));
}

} // namespace
