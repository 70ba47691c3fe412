/*
 * Checks the texts made from a finished or broken-off work: the fixed-width result line for the
 * statistics file, the summary shown to the pupil, the per-question details and the values sent to
 * a statistics server. The fixture fixes the computer and user names through environment variables
 * and installs a comma-decimal locale, so every expected string is exact; TearDown puts the system
 * locale back. play() runs a control-mode session through prepare, StartWork, the given answers
 * and an optional BreakOff. It advances the fake clock before the first answer, so the whole
 * elapsed time is known.
 */
#include "SessionFixture.h"
#include "TestUtil.h"

#include <foundation/Codec.h>
#include <foundation/DateTime.h>
#include <station/engine/WorkTexts.h>

#include <gtest/gtest.h>

using namespace Station;
using TestUtil::u8;

namespace {

Foundation::Locale commaLocale()
{
    Foundation::Locale l;
    l.decimalSeparator = QStringLiteral(",");
    l.dateSeparator = QStringLiteral(".");
    l.timeSeparator = QStringLiteral(":");
    // The result line and the summary take their decimal comma, date separator and h:nn:ss time
    // format from this locale.
    l.longTimeFormat = QStringLiteral("h:nn:ss");
    return l;
}

class WorkTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("KVILANT_COMPUTER_NAME", "PC12");
        qputenv("KVILANT_USER_NAME", "pupil");
        Foundation::Locale::setCurrent(m_locale);
        // The harness starts its clock at start(), so the result line's start and end times are
        // known in advance.
        m_h = std::make_unique<SessionHarness>(5, 2, 1, start());
    }
    void TearDown() override
    {
        qunsetenv("KVILANT_COMPUTER_NAME");
        qunsetenv("KVILANT_USER_NAME");
        Foundation::Locale::setCurrent(Foundation::Locale::fromSystem());
    }

    // A control-mode work of five questions started at 10:00:00 on
    // 11.12.2001; ANSWERS says per question: 2 both right variants, 1 one
    // of them, 0 nothing.
    TTestSession& play(std::initializer_list<int> answers, bool breakOff, double seconds)
    {
        auto& h = *m_h;
        h.session.ControlMode = true;
        h.session.PupilName = m_name;
        h.session.TopicsText = u8("Алгебра;Геометрия");
        h.session.prepare(1);
        h.session.StartWork();
        h.clock.advanceSeconds(seconds); // the work ends on the last answer or on Esc
        for (int a : answers) {
            for (int i = 0; i < a; ++i)
                h.session.ToggleVariant(i);
            h.session.NextPressed();
            h.session.NextPressed();
        }
        if (breakOff)
            h.session.BreakOff();
        return h.session;
    }

    static double start()
    {
        return Foundation::DateTime::fromQDateTime(QDateTime(QDate(2001, 12, 11), QTime(10, 0, 0)));
    }

    QString m_name = u8("Иванов Пётр");
    Foundation::Locale m_locale = commaLocale();
    std::unique_ptr<SessionHarness> m_h;
};

TEST_F(WorkTextsTest, ResultLineOfACompletedControlWorkByteForByte)
{
    // Three full questions, one half and one empty give 3.5 of 5 points, 0.70 of the maximum. 3723
    // s is 01:02:03, and 3723 / 5 = 744.6 s gives 00:12:24 per question. 10:00:00 plus 01:02:03
    // ends at 11:02:03.
    const TTestSession& s = play({2, 2, 2, 1, 0}, false, 3723);
    ASSERT_TRUE(s.Finished());
    const WorkTexts texts(m_h->language, m_locale);
    const QByteArray line = Foundation::Codec::toCp1251(texts.resultLine(s));
    const QByteArray expected = Foundation::Codec::toCp1251(
        u8("Иванов Пётр                   |К    |  3,50|  5| 0,70|   3,5|4-|"
           "10:00:00    |01:02:03    |00:12:24    |11:02:03       |"
           "11.12.2001    |PC12                |pupil               |"
           "Алгебра;Геометрия"));
    EXPECT_EQ(line, expected);
    // A raw byte prefix checks the encoded name without going through the codec a second time.
    EXPECT_TRUE(line.startsWith("\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0"));
}

TEST_F(WorkTextsTest, BrokenOffLineHasTheMarkerAndDividesByTheAnswered)
{
    m_name = u8("Константинопольский-Задунайский Ипполит");
    // Only three questions are answered before the break-off, so the per-question time is 3723 / 3
    // = 1241 s, shown as 00:20:41, and the answered count is 3.
    const TTestSession& s = play({2, 2, 2}, true, 3723);
    const WorkTexts texts(m_h->language, m_locale);
    const QStringList fields = texts.resultLine(s).split(u'|');
    // Fifteen fields means fourteen separators, with the topics text last.
    ASSERT_EQ(fields.size(), 15);
    EXPECT_EQ(fields[0], u8("Константинопольский-Задунайски")); // cut to 30
    // An exclamation mark after the mode letter marks a broken-off work.
    EXPECT_EQ(fields[1], u8("К!   "));
    EXPECT_EQ(fields[3], QStringLiteral("  3"));
    EXPECT_EQ(fields[6], QStringLiteral("5 "));
    EXPECT_EQ(fields[8], QStringLiteral("01:02:03    "));
    EXPECT_EQ(fields[9], QStringLiteral("00:20:41    "));
}

TEST_F(WorkTextsTest, BreakOffOnTheFirstQuestionInTrainingMode)
{
    auto& h = *m_h;
    h.session.PupilName = m_name;
    h.session.prepare(1);
    h.session.StartWork();
    h.session.BreakOff();
    // fields[3] reads 1 even though no answer was given before the break-off.
    const QStringList fields = WorkTexts(h.language, m_locale).resultLine(h.session).split(u'|');
    EXPECT_EQ(fields[1], u8("Т!   "));
    EXPECT_EQ(fields[3], QStringLiteral("  1"));
}

TEST_F(WorkTextsTest, Summary)
{
    const TTestSession& s = play({2, 2, 2, 1, 0}, false, 3723);
    // The summary's time uses the locale's h:nn:ss format without a leading zero, 1:02:03, unlike
    // the result line's 01:02:03.
    EXPECT_EQ(WorkTexts(m_h->language, m_locale).summary(s),
              u8("Иванов Пётр!\r\n\r\nВы прошли  Контроль знаний по теме:\r\n    "
                 "Алгебра;Геометрия\r\n\r\nЗатрачено времени: 1:02:03\r\n\r\n"
                 "Набрано баллов:   3,5 из 5\r\nВаша оценка:  3,5"));
}

TEST_F(WorkTextsTest, DetailsAndLiveReportValues)
{
    CheckedAnswer answer;
    answer.QuestionNo = 4;
    answer.QuestionText = QStringLiteral("2+2=?");
    answer.QuestionPoints = 1.0 / 3;
    answer.Points = 3 + 1.0 / 3;
    answer.Answers = {{QStringLiteral("4"), -1, true, ReviewSign::RightChosen},
                      {QStringLiteral("5"), 0, true, ReviewSign::None},
                      {QStringLiteral("четыре"), -1, false, ReviewSign::RightMissed},
                      {QStringLiteral("3"), 0, false, ReviewSign::None}};
    // [+] or [-] follows the variant's second field, -1 or 0. The next bracket is [V] for a chosen
    // right variant, [X] for a chosen wrong one and empty for one not chosen.
    EXPECT_EQ(
        WorkTexts::details(answer, m_locale),
        u8("\r\n\r\nВопрос № 4\r\n2+2=?\r\n\r\nВарианты ответов:\r\n[+] [V] 4\r\n[-] [X] 5\r\n"
           "[+] [ ] четыре\r\n[-] [ ] 3\r\n\r\nПолучено баллов: 0,33"));

    const SessionUpdateValues update = sessionUpdateValues(answer, m_locale);
    EXPECT_EQ(update.QuestionNo, 4);
    EXPECT_EQ(update.MaxPoints, 4.0);
    EXPECT_EQ(update.SchoolMark, QStringLiteral("4")); // 3.33 * 5 / 4 = 4.17
    EXPECT_TRUE(update.Details.endsWith(QStringLiteral(": 0,33")));

    // Points print with at most two decimals and no trailing zeros: 1/3 as 0,33, 1 as 1, 0.5 as
    // 0,5.
    answer.QuestionPoints = 1;
    EXPECT_TRUE(WorkTexts::details(answer, m_locale).endsWith(QStringLiteral(": 1")));
    answer.QuestionPoints = 0.5;
    EXPECT_TRUE(WorkTexts::details(answer, m_locale).endsWith(QStringLiteral(": 0,5")));
}

TEST_F(WorkTextsTest, InitAndDoneValues)
{
    // The work is broken off before any answer; only the name, mode and topics matter here.
    TTestSession& s = play({}, true, 1);
    const SessionInitValues init = sessionInitValues(s);
    EXPECT_EQ(init.Mode, QStringLiteral("K"));
    EXPECT_EQ(init.PupilName, m_name);
    EXPECT_EQ(init.Topics, u8("Алгебра;Геометрия"));
    s.ControlMode = false;
    // Mode is read from ControlMode at the time of the call: K when set, T otherwise.
    EXPECT_EQ(sessionInitValues(s).Mode, QStringLiteral("T"));
    // sessionDoneValues passes its argument through as State.
    EXPECT_EQ(sessionDoneValues(1).State, 1);
    EXPECT_EQ(sessionDoneValues(2).State, 2);
}

} // namespace
