#include "Scorehaller.h"

#include "Crc.h"
#include "SlotPath.h"
#include "StatMessages.h"

#include <foundation/Codec.h>
#include <foundation/DateTime.h>
#include <foundation/Identity.h>

namespace Statistics {
namespace {

// The computer name, followed by the user name when that name and its
// terminating zero fit into the rest of a 16-byte buffer.
QByteArray sessionIdText()
{
    constexpr qsizetype Buffer = 16;
    QByteArray text = Foundation::Codec::toCp1251(Foundation::Identity::computerName()).left(15);
    const QByteArray user = Foundation::Codec::toCp1251(Foundation::Identity::userName());
    if (user.size() + 1 <= Buffer - text.size())
        text += user;
    return text;
}

} // namespace

TScorehaller::TScorehaller()
    : TStatistics(MakeSlotPath(QStringLiteral("."), ServerSubName), ReceiveBuffer),
      m_idText(sessionIdText())
{}

TSession* TScorehaller::FindSession(std::uint32_t id) const
{
    const auto row = m_openRows.constFind(id);
    return row == m_openRows.constEnd() ? nullptr : m_sessions[std::size_t(*row)].get();
}

std::uint32_t TScorehaller::NewSessionId() const
{
    // Within one millisecond the same id comes out. A refused id is tried
    // again at once with the next tick value instead of waiting for the
    // clock: a class whose stations all start together must not stall the
    // endpoint a millisecond per pupil while their datagrams pile up. For
    // fixed text the checksum gives a different id for every tick value, so
    // the loop ends within one step per open session.
    for (std::uint32_t tick = Foundation::Identity::tickCount();; ++tick) {
        const std::uint32_t id = CrcUpdate(tick, m_idText);
        if (id != 0 && !m_openRows.contains(id))
            return id;
    }
}

TSession* TScorehaller::openSession(const TSMSessionInit& init)
{
    if (qsizetype(m_sessions.size()) >= MaxSessions) {
        ++m_refusals.sessions;
        Q_EMIT limitReached();
        return nullptr;
    }
    auto session = std::make_unique<TSession>();
    session->Id = NewSessionId();
    session->PupilName = init.PupilName;
    session->Mode = init.Mode;
    session->ComputerName = init.ComputerName;
    session->UserName = init.UserName;
    session->Topics = init.Topics;
    session->Address = init.Sender;
    session->StartTime = Foundation::DateTime::now();
    session->LastTime = session->StartTime;
    const qsizetype row = qsizetype(m_sessions.size());
    m_openRows.insert(session->Id, row);
    m_sessions.push_back(std::move(session));
    Q_EMIT sessionOpened(row);
    return m_sessions.back().get();
}

TSession* TScorehaller::updateSession(const TSMSessionUpdate& update)
{
    const auto row = m_openRows.constFind(update.SessionId);
    if (row == m_openRows.constEnd())
        return nullptr;
    TSession& session = *m_sessions[std::size_t(*row)];
    session.QuestionNo = update.QuestionNo;
    session.Points = update.Points;
    session.MaxPoints = update.MaxPoints;
    session.SchoolMark = update.SchoolMark;
    session.LastTime = Foundation::DateTime::now();
    const qsizetype chars = update.Details.size();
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

TSession* TScorehaller::closeSession(std::uint32_t id, std::uint8_t state)
{
    const auto found = m_openRows.constFind(id);
    if (found == m_openRows.constEnd())
        return nullptr;
    const qsizetype row = *found;
    m_openRows.erase(found);
    TSession& session = *m_sessions[std::size_t(row)];
    session.State = state;
    session.LastTime = Foundation::DateTime::now();
    session.Id = 0;
    Q_EMIT sessionClosed(row);
    return &session;
}

} // namespace Statistics
