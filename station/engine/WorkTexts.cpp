/*
 * Builds a work's texts and live report values from the session and its checked answers. The
 * statistics texts use the language's messages and the object's locale, while details and the
 * report values take a locale per call. Lines end in CR LF throughout.
 */
#include "WorkTexts.h"

#include <foundation/DateTime.h>
#include <foundation/Formatter.h>

#include <cmath>

namespace Station {

using Foundation::Msg;

namespace {
const QString CrLf = QStringLiteral("\r\n");

// A duration with its whole days dropped, as the time of day it equals.
double timeOfDay(double value)
{
    // Durations are in days, so 1.25 leaves 0.25, the six hours past the whole day.
    return value - std::floor(value);
}
} // namespace

QString WorkTexts::modeText(const TTestSession& session) const
{
    return m_language.text(session.ControlMode ? Msg::rsControlMode : Msg::rsTutorMode);
}

QString WorkTexts::header() const
{
    return m_language.text(Msg::rsStatFmtHdr);
}

QString WorkTexts::resultLine(const TTestSession& session) const
{
    const int n = session.resultCount();
    const double points = session.Points();
    // Points on a five-point scale: 8 points over 10 results give 4.0.
    const double mark = points * 5 / n;
    const double elapsed = session.EndTime() - session.StartTime();
    const QString timeFmt = m_language.text(Msg::rsTimeFmt);
    const QString dateFmt = m_language.text(Msg::rsDateFmt);
    const auto time = [&](double v) { return Foundation::DateTime::format(timeFmt, v, m_locale); };

    // Only the first letter of the mode text is used, with "!" added when the session is not
    // completed.
    QString mode = modeText(session).left(1);
    if (!session.completed())
        mode += u'!';
    // rsStatFmt takes these fifteen values in this order. The time per result divides the elapsed
    // time after its whole days are dropped.
    const QList<Foundation::FormatArg> args = {
        session.PupilName,
        mode,
        points,
        (long long)n,
        points / n,
        mark,
        SchoolMark(mark),
        time(session.StartTime()),
        time(elapsed),
        time(timeOfDay(elapsed) / n),
        time(session.EndTime()),
        Foundation::DateTime::format(dateFmt, session.EndTime(), m_locale),
        session.ComputerName(),
        session.UserName(),
        session.TopicsText,
    };
    return m_language.format(Msg::rsStatFmt, args, m_locale);
}

QString WorkTexts::summary(const TTestSession& session) const
{
    const double elapsed = session.EndTime() - session.StartTime();
    // The name with "!", then a blank line and the finished line with mode and topics label. Next
    // come the topics indented four spaces, the time spent in the locale's long time format, and
    // the mark text.
    return session.PupilName + QStringLiteral("!\r\n\r\n") + m_language.text(Msg::rsFinished) +
           u' ' + modeText(session) + u' ' + m_language.text(Msg::rsTopics) +
           QStringLiteral("\r\n    ") + session.TopicsText + CrLf + CrLf +
           m_language.text(Msg::rsTimeSpent) +
           Foundation::DateTime::format(m_locale.longTimeFormat, elapsed, m_locale) + CrLf + CrLf +
           session.MarkText();
}

QString WorkTexts::details(const CheckedAnswer& answer, const Foundation::Locale& locale)
{
    QString text = QStringLiteral("\r\n\r\nВопрос № ") + QString::number(answer.QuestionNo) + CrLf +
                   answer.QuestionText + CrLf + QStringLiteral("\r\nВарианты ответов:\r\n");
    for (const CurrentAnswer& a : answer.Answers) {
        const QString sign = a.isRight() ? QStringLiteral("+") : QStringLiteral("-");
        // The + or - column marks every variant. This column is blank when the variant is not
        // chosen, V when a right one is chosen and X when a wrong one is chosen.
        const QString chosen = !a.Selected   ? QStringLiteral(" ")
                               : a.isRight() ? QStringLiteral("V")
                                             : QStringLiteral("X");
        text += QStringLiteral("[") + sign + QStringLiteral("] [") + chosen + QStringLiteral("] ") +
                a.Text + CrLf;
    }
    // If the points cannot be formatted, the line ends after its label.
    text += CrLf + QStringLiteral("Получено баллов: ") +
            Foundation::tryFormat(QStringLiteral("%.2g"), {answer.QuestionPoints}, locale)
                .value_or(QString());
    return text;
}

SessionInitValues sessionInitValues(const TTestSession& session)
{
    return {session.PupilName, session.ControlMode ? QStringLiteral("K") : QStringLiteral("T"),
            session.TopicsText};
}

SessionUpdateValues sessionUpdateValues(const CheckedAnswer& answer,
                                        const Foundation::Locale& locale)
{
    // Clamped to 1 so that question 0 divides by 1. For example, 3 points at question 4 give the
    // school mark of 3.75.
    const int n = qMax(1, answer.QuestionNo);
    return {answer.QuestionNo, answer.Points, double(answer.QuestionNo),
            SchoolMark(answer.Points * 5 / n), WorkTexts::details(answer, locale)};
}

SessionDoneValues sessionDoneValues(int completionCode)
{
    // Any code other than 1 reports the work as broken off.
    return {std::uint8_t(completionCode == 1 ? 1 : 2)};
}

} // namespace Station
