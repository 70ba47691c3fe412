/*
 * Turns the session's three signals into statistics messages. A work start makes a fresh endpoint,
 * searches for servers and sends the pupil's name, mode and topics. Each checked answer, and then
 * the end of the work, goes to the same server path. Answer and end reports need the endpoint, so
 * they are dropped while no work has started.
 */
#include "LiveReporter.h"

#include "WorkTexts.h"

#include <statistics/SlotPath.h>
#include <statistics/StatMessages.h>

namespace Station {

LiveReporter::LiveReporter(TTestSession& session, const QString& scorehall,
                           const Foundation::Locale& locale)
    : m_session(session), m_server(Statistics::MakeSlotPath(scorehall, Statistics::ServerSubName)),
      m_locale(locale)
{
    // Connected once, here: each later OnWorkStarted replaces the endpoint, so a restarted work
    // reports through a new one.
    connect(&m_session, &TTestSession::OnWorkStarted, this, &LiveReporter::workStarted);
    connect(&m_session, &TTestSession::OnAnswerChecked, this, &LiveReporter::answerChecked);
    connect(&m_session, &TTestSession::OnWorkFinished, this, &LiveReporter::workFinished);
}

void LiveReporter::setDisplay(Statistics::NoticeDisplay* display)
{
    // Kept so that an endpoint made later by workStarted gets it as well; an endpoint that already
    // exists is given it at once.
    m_display = display;
    if (m_endpoint)
        m_endpoint->setDisplay(display);
}

void LiveReporter::workStarted()
{
    m_endpoint = std::make_unique<Statistics::TStatClient>();
    m_endpoint->setDisplay(m_display);
    m_endpoint->FindServers();

    const SessionInitValues values = sessionInitValues(m_session);
    auto init = std::make_unique<Statistics::TSMSessionInit>();
    init->PupilName = values.PupilName;
    init->Mode = values.Mode;
    init->Topics = values.Topics;
    m_endpoint->Send(m_server, std::move(init));
}

void LiveReporter::answerChecked(const CheckedAnswer& answer)
{
    if (!m_endpoint)
        return;
    const SessionUpdateValues values = sessionUpdateValues(answer, m_locale);
    auto update = std::make_unique<Statistics::TSMSessionUpdate>();
    update->QuestionNo = std::uint32_t(values.QuestionNo);
    update->Points = values.Points;
    update->MaxPoints = values.MaxPoints;
    update->SchoolMark = values.SchoolMark;
    update->Details = values.Details;
    m_endpoint->Send(m_server, std::move(update));
}

void LiveReporter::workFinished(int completionCode)
{
    if (!m_endpoint)
        return;
    auto done = std::make_unique<Statistics::TSMSessionDone>();
    done->State = sessionDoneValues(completionCode).State;
    m_endpoint->Send(m_server, std::move(done));
}

} // namespace Station
