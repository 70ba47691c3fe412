#pragma once

#include "TestSession.h"
#include "WorkTexts.h"

#include <foundation/Language.h>
#include <foundation/Locale.h>

#include <QObject>
#include <QString>

namespace Station {

// Writes a work's trace when it ends: listening to the session's
// OnResultDue, it builds the summary text for the engine to show, then
// appends the result line to the statistics file, asking the pupil through
// the front end whether to retry after each failure.
class WorkRecorder : public QObject
{
    Q_OBJECT

public:
    WorkRecorder(TTestSession& session, TestFrontEnd& frontEnd,
                 const Foundation::TLanguage& language, QString statisticsFolder,
                 const Foundation::Locale& locale = Foundation::Locale::current());

    // True once the result line is in the statistics file.
    bool lineWritten() const { return m_written; }
    QString statisticsPath() const;

private:
    void recordResult();

    TTestSession& m_session;
    TestFrontEnd& m_frontEnd;
    const Foundation::TLanguage& m_language;
    WorkTexts m_texts;
    QString m_folder;
    bool m_written = false;
};

} // namespace Station
