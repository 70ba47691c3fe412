/*
 * Keeps every session in a vector in opening order, with a hash from id to row for the open ones
 * only. open appends a row and maps its id, update and close reach a row through that hash, and
 * close unmaps the id and zeroes Id while the row stays where it is. replay decodes a kept payload
 * with readMessage and sends it down the same three paths. dropFinished is the only call that
 * removes rows, so row numbers given to listeners stay valid until its reset signal. m_reportChars
 * is shared by all sessions and shrinks only when dropFinished removes finished rows.
 */
#include "SessionBook.h"

#include "StatMessages.h"

#include <foundation/ByteStream.h>
#include <foundation/DateTime.h>
#include <foundation/Error.h>

namespace Statistics {

SessionBook::SessionBook(QObject* parent) : QObject(parent) {}

SessionBook::~SessionBook() = default;

TSession* SessionBook::find(std::uint32_t id) const
{
    // Row numbers stay valid until dropFinished, which rebuilds this hash after moving rows.
    const auto row = m_openRows.constFind(id);
    return row == m_openRows.constEnd() ? nullptr : m_sessions[std::size_t(*row)].get();
}

TSession* SessionBook::open(const TSMSessionInit& init, std::uint32_t id, double time)
{
    // Finished rows still count, so closing sessions frees no room: with 10000 rows, 9000 of them
    // finished, a new session is still refused until dropFinished runs.
    if (qsizetype(m_sessions.size()) >= MaxSessions) {
        ++m_refusals.sessions;
        Q_EMIT limitReached();
        return nullptr;
    }
    auto session = std::make_unique<TSession>();
    session->Id = id;
    session->PupilName = init.PupilName;
    session->Mode = init.Mode;
    session->ComputerName = init.ComputerName;
    session->UserName = init.UserName;
    session->Topics = init.Topics;
    session->Address = init.Sender;
    session->StartTime = time;
    session->LastTime = time;
    // Taken before push_back, so it is the new session's index: with 3 rows held, the new one is
    // row 3.
    const qsizetype row = qsizetype(m_sessions.size());
    // ID must not be open already: insert would point the id at the new row, and the old row would
    // keep its Id with no entry.
    m_openRows.insert(id, row);
    m_sessions.push_back(std::move(session));
    Q_EMIT sessionOpened(row);
    return m_sessions.back().get();
}

TSession* SessionBook::update(const TSMSessionUpdate& update, double time)
{
    const auto row = m_openRows.constFind(update.SessionId);
    if (row == m_openRows.constEnd())
        return nullptr;
    TSession& session = *m_sessions[std::size_t(*row)];
    session.QuestionNo = update.QuestionNo;
    session.Points = update.Points;
    session.MaxPoints = update.MaxPoints;
    session.SchoolMark = update.SchoolMark;
    session.LastTime = time;
    // Counted in UTF-16 code units of the QString.
    const qsizetype chars = update.Details.size();
    // A report is refused whole, never cut. The totals above are still stored and sessionChanged
    // is still sent. An empty report costs no characters but still takes one of the
    // MaxReportsPerSession places.
    if (session.Details.size() < MaxReportsPerSession &&
        session.DetailsChars + chars <= MaxReportCharsPerSession &&
        m_reportChars + chars <= MaxReportCharsInAll) {
        session.Details.append(update.Details);
        session.DetailsChars += chars;
        m_reportChars += chars;
    } else {
        ++m_refusals.reports;
        Q_EMIT limitReached();
    }
    Q_EMIT sessionChanged(*row);
    return &session;
}

TSession* SessionBook::close(std::uint32_t id, std::uint8_t state, double time)
{
    const auto found = m_openRows.constFind(id);
    if (found == m_openRows.constEnd())
        return nullptr;
    const qsizetype row = *found;
    // The entry is removed before Id is zeroed. The row stays in m_sessions, so later rows keep
    // their numbers, and its report characters stay counted in m_reportChars.
    m_openRows.erase(found);
    TSession& session = *m_sessions[std::size_t(row)];
    session.State = state;
    session.LastTime = time;
    session.Id = 0;
    Q_EMIT sessionClosed(row);
    return &session;
}

bool SessionBook::replay(const SessionEvent& event)
{
    std::unique_ptr<TStatMessage> message;
    // A payload that fails to decode returns false before anything is changed.
    try {
        Foundation::InStream stream(event.payload);
        message = readMessage(stream);
    } catch (const Foundation::Error&) {
        return false;
    }
    // Times come from the event's arrival, in local time, not from the moment of replay.
    const double time = Foundation::DateTime::fromQDateTime(event.arrived.toLocalTime());
    switch (event.kind) {
    case SessionEvent::Kind::Opened:
        // The id comes from the event, not a new one, so open's precondition is checked here: it
        // must be non-zero and not already open.
        if (const auto* init = dynamic_cast<const TSMSessionInit*>(message.get()))
            return event.sessionId != 0 && !find(event.sessionId) &&
                   open(*init, event.sessionId, time);
        return false;
    case SessionEvent::Kind::Updated:
        if (auto* change = dynamic_cast<TSMSessionUpdate*>(message.get())) {
            // update finds the session by the message's SessionId, so the event's id is put there.
            change->SessionId = event.sessionId;
            return update(*change, time);
        }
        return false;
    case SessionEvent::Kind::Done:
        if (const auto* done = dynamic_cast<const TSMSessionDone*>(message.get()))
            return close(event.sessionId, done->State, time);
        return false;
    }
    // Reached only for a kind value outside the three enumerators.
    return false;
}

qsizetype SessionBook::dropFinished()
{
    const qsizetype before = qsizetype(m_sessions.size());
    // erase_if keeps the order of the rows that stay. Each finished row gives its report
    // characters back to the book-wide total.
    std::erase_if(m_sessions, [this](const std::unique_ptr<TSession>& session) {
        if (session->Id != 0)
            return false;
        m_reportChars -= session->DetailsChars;
        return true;
    });
    // The hash is rebuilt because rows moved. Example: rows [A open, B finished, C open] become
    // [A, C], and C moves from row 2 to row 1.
    m_openRows.clear();
    for (std::size_t row = 0; row < m_sessions.size(); ++row)
        m_openRows.insert(m_sessions[row]->Id, qsizetype(row));
    const qsizetype dropped = before - qsizetype(m_sessions.size());
    // reset is sent only when something was removed.
    if (dropped > 0)
        Q_EMIT reset();
    return dropped;
}

} // namespace Statistics
