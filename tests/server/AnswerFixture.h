#pragma once

#include <foundation/Locale.h>
#include <station/engine/TestSession.h>
#include <station/engine/WorkTexts.h>

#include <QString>
#include <QStringList>

namespace AnswerFixture {

// A station's checked answer from a line such as "2+2=?: +4* -5 +четыре":
// the question's text, the last ": ", then its variants in the order shown, each
// "+" right or "-" wrong, then its text, then "*" when the pupil chose it.
// The points are the engine's for that choice.
inline Station::CheckedAnswer answer(const QString& line, int questionNo = 1)
{
    const qsizetype colon = line.lastIndexOf(QStringLiteral(": "));
    Station::CheckedAnswer checked;
    checked.QuestionNo = questionNo;
    checked.QuestionText = line.left(colon);
    for (const QString& token : line.mid(colon + 2).split(u' ', Qt::SkipEmptyParts)) {
        Station::CurrentAnswer variant;
        variant.Flag = token.startsWith(u'+') ? -1 : 0;
        variant.Selected = token.endsWith(u'*');
        variant.Text = token.mid(1, token.size() - (variant.Selected ? 2 : 1));
        checked.Answers.append(variant);
    }
    checked.QuestionPoints = Station::answerPoints(checked.Answers);
    return checked;
}

inline Foundation::Locale withSeparator(const QString& separator)
{
    Foundation::Locale locale;
    locale.decimalSeparator = separator;
    return locale;
}

// The report a station with a comma for its decimal separator sends.
inline QString details(const QString& line, int questionNo = 1)
{
    return Station::WorkTexts::details(answer(line, questionNo),
                                       withSeparator(QStringLiteral(",")));
}

} // namespace AnswerFixture
