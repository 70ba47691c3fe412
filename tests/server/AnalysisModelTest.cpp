// The item analysis as a table model: its cells, and views that keep their
// current question while refreshes reorder, add and remove rows.
#include "AnswerFixture.h"
#include "TestUtil.h"

#include <server/analysis/AnalysisModel.h>
#include <server/analysis/ItemAnalysis.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

using AnswerFixture::details;
using AnswerFixture::withSeparator;
using Server::AnalysisModel;
using Server::ItemAnalysis;
using TestUtil::u8;

namespace {

const QString Topics = u8("Дроби");

// The cells of a row as shown, joined by "|".
QString rowText(const AnalysisModel& model, int row)
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.index(row, column).data().toString();
    return cells.join(u'|');
}

QStringList rowTexts(const AnalysisModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << rowText(model, row);
    return rows;
}

class AnalysisModelTest : public ::testing::Test
{
protected:
    AnalysisModelTest() : m_savedLocale(Foundation::Locale::current())
    {
        Foundation::Locale::setCurrent(withSeparator(QStringLiteral(",")));
    }
    ~AnalysisModelTest() override { Foundation::Locale::setCurrent(m_savedLocale); }

    // Opens SESSION when new and adds the answer LINE to it.
    void answer(qsizetype session, const QString& line, int questionNo = 1)
    {
        analysis.openSession(session, Topics);
        ASSERT_TRUE(analysis.addReport(session, details(line, questionNo)));
    }

    ItemAnalysis analysis;

private:
    Foundation::Locale m_savedLocale;
};

TEST_F(AnalysisModelTest, CellsHardestFirstInTheLocalesFormat)
{
    // Five works: A right in four; B right in two of the four works that
    // saw it with two variants, half right in the one that saw a third
    // variant (another question); C wrong in a work of its own.
    const QStringList b = {u8("B?: +c* -d"), u8("B?: +c* +e -d"), u8("B?: +c -d*"),
                           u8("B?: +c* -d"), u8("B?: +c -d*")};
    for (int w = 0; w < 5; ++w) {
        answer(w, w < 4 ? u8("A?: +a* -b") : u8("A?: +a -b*"), 1);
        answer(w, b[w], 2);
    }
    answer(5, u8("C?: +x -y*"), 1);

    AnalysisModel model(analysis);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A's points 1 1 1 1 0 against the rest of its works, 1 .5 0 1 0:
    // products of the deviations sum to .5, squares to .8 and 1, r = .559.
    // B has four answers, too few for a discrimination. Equally hard
    // questions stay in the order they were first answered.
    EXPECT_EQ(rowTexts(model), (QStringList{u8("C?|1|0,0|0,0|"), u8("B?|4|50,0|50,0|"),
                                            u8("B?|1|50,0|0,0|"), u8("A?|5|80,0|80,0|0,56")}));
    EXPECT_EQ(model.index(0, AnalysisModel::QuestionColumn).data(Qt::ToolTipRole).toString(),
              Topics);
    EXPECT_FALSE(model.index(0, AnalysisModel::FacilityColumn).data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.index(0, AnalysisModel::FacilityColumn).data(Qt::TextAlignmentRole),
              QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter));
}

TEST_F(AnalysisModelTest, HeadersBuiltInOrReplaced)
{
    AnalysisModel model(analysis);
    const auto headers = [&model] {
        QStringList out;
        for (int column = 0; column < model.columnCount(); ++column)
            out << model.headerData(column, Qt::Horizontal).toString();
        return out;
    };
    EXPECT_EQ(headers(), (QStringList{u8("Вопрос"), u8("Ответов"), u8("Решаемость, %"),
                                      u8("Верно полностью, %"), u8("Дискриминация")}));
    model.setHeaders({QStringLiteral("Question"), QString(), QStringLiteral("Facility, %")});
    EXPECT_EQ(headers(),
              (QStringList{QStringLiteral("Question"), u8("Ответов"), QStringLiteral("Facility, %"),
                           u8("Верно полностью, %"), u8("Дискриминация")}));
}

// The current row and the selection are the question's, not the row
// number's: a refresh that moves the question, puts a harder one before
// it, or takes others out of scope leaves them on it.
TEST_F(AnalysisModelTest, RefreshKeepsTheCurrentQuestion)
{
    answer(0, u8("A?: +a* -b"), 1);  // 100 %
    answer(0, u8("B?: +c* -d"), 2);  // 100 %, after A
    answer(1, u8("C?: +e* -f*"), 1); // 50 %
    AnalysisModel model(analysis);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QItemSelectionModel selection(&model);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.question(2)->text, u8("B?"));
    selection.setCurrentIndex(model.index(2, 1),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    const auto current = [&] { return model.question(selection.currentIndex().row())->text; };
    const auto order = [&] {
        QStringList texts;
        for (const auto& q : model.questions())
            texts << q.text;
        return texts.join(u' ');
    };

    // B becomes the hardest; a new question D comes between C and A.
    answer(2, u8("B?: +c -d*"), 1);
    answer(3, u8("B?: +c -d*"), 1);
    answer(2, u8("D?: +g* -h*"), 2);
    model.refresh();
    EXPECT_EQ(order(), u8("B? C? D? A?"));
    EXPECT_EQ(current(), u8("B?"));
    EXPECT_EQ(selection.currentIndex().column(), 1);
    EXPECT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().value(0).row(), 0);

    // Only works 2 and 3: A and C leave, B and D stay.
    analysis.setScope(QSet<qsizetype>{2, 3});
    model.refresh();
    EXPECT_EQ(order(), u8("B? D?"));
    EXPECT_EQ(current(), u8("B?"));

    // Back to all works: A and C return, B still current.
    analysis.setScope(std::nullopt);
    model.refresh();
    EXPECT_EQ(order(), u8("B? C? D? A?"));
    EXPECT_EQ(current(), u8("B?"));
    EXPECT_EQ(rowText(model, 0), u8("B?|3|33,3|33,3|"));
}

TEST_F(AnalysisModelTest, CurrentQuestionLeavingScopeLeavesNoStaleRow)
{
    answer(0, u8("A?: +a -b*"), 1);
    answer(1, u8("B?: +c* -d"), 1);
    AnalysisModel model(analysis);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QItemSelectionModel selection(&model);
    selection.setCurrentIndex(model.index(0, 0), QItemSelectionModel::ClearAndSelect);
    analysis.setScope(QSet<qsizetype>{1});
    model.refresh();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.question(0)->text, u8("B?"));
    EXPECT_NE(model.question(selection.currentIndex().row()), nullptr);
    EXPECT_TRUE(selection.selectedIndexes().isEmpty());
    EXPECT_EQ(model.question(1), nullptr);
    EXPECT_EQ(model.question(-1), nullptr);
}

} // namespace
