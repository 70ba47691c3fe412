/*
 * Records each finished work. The constructor ties recordResult to the session's OnResultDue.
 * recordResult fills the session's summary, then appends the result line through StatisticsFile
 * and remembers whether the write succeeded.
 */
#include "WorkRecorder.h"

#include "StatisticsFile.h"

namespace Station {

WorkRecorder::WorkRecorder(TTestSession& session, TestFrontEnd& frontEnd,
                           const Foundation::TLanguage& language, QString statisticsFolder,
                           const Foundation::Locale& locale)
    : m_session(session), m_frontEnd(frontEnd), m_language(language), m_texts(language, locale),
      m_folder(std::move(statisticsFolder))
{
    connect(&m_session, &TTestSession::OnResultDue, this, &WorkRecorder::recordResult);
}

QString WorkRecorder::statisticsPath() const
{
    return StatisticsFile::pathIn(m_folder);
}

void WorkRecorder::recordResult()
{
    // The summary is built before the line is written.
    m_session.setSummary(m_texts.summary(m_session));
    // The lambda is called after a failed write, and the pupil's answer decides whether another
    // attempt is made.
    m_written = StatisticsFile::appendWithRetry(
        statisticsPath(), m_texts.header(), m_texts.resultLine(m_session),
        [this] { return m_frontEnd.AskYesNo(m_language.text(Foundation::Msg::rsStatWriteError)); });
}

} // namespace Station
