#pragma once

#include "TestSession.h"

#include <foundation/Language.h>
#include <foundation/Locale.h>

#include <QString>

#include <cstdint>

namespace Station {

// The texts a work leaves behind: the statistics file's header and result
// line, the pupil's summary, the answer-by-answer details, and the values
// of the three live reports. All formatting goes through the safe message
// formatter with the locale's separators.
class WorkTexts
{
public:
    WorkTexts(const Foundation::TLanguage& language,
              const Foundation::Locale& locale = Foundation::Locale::current())
        : m_language(language), m_locale(locale)
    {}

    // The full mode text ("Контроль знаний" or "Тренажёр").
    QString modeText(const TTestSession& session) const;
    QString header() const;
    // The fifteen fields, N being the session's resultCount().
    QString resultLine(const TTestSession& session) const;
    QString summary(const TTestSession& session) const;
    // The report of one checked answer, as the server shows it.
    static QString details(const CheckedAnswer& answer,
                           const Foundation::Locale& locale = Foundation::Locale::current());

private:
    const Foundation::TLanguage& m_language;
    const Foundation::Locale& m_locale;
};

// The values of the three live reports, as plain data; the station's
// endpoint turns them into statistics messages.
struct SessionInitValues
{
    QString PupilName;
    QString Mode; // "K" in control mode, "T" in training mode
    QString Topics;
};

struct SessionUpdateValues
{
    int QuestionNo = 0;
    double Points = 0;
    double MaxPoints = 0;
    QString SchoolMark;
    QString Details;
};

struct SessionDoneValues
{
    std::uint8_t State = 1; // 1 completed, 2 broken off
};

SessionInitValues sessionInitValues(const TTestSession& session);
SessionUpdateValues
sessionUpdateValues(const CheckedAnswer& answer,
                    const Foundation::Locale& locale = Foundation::Locale::current());
SessionDoneValues sessionDoneValues(int completionCode);

} // namespace Station
