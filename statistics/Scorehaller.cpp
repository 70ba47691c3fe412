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
        if (id != 0 && !m_book.find(id))
            return id;
    }
}

TSession* TScorehaller::openSession(const TSMSessionInit& init)
{
    // To the millisecond, as the journal keeps it, so that a replayed
    // session's times are the live ones.
    const QDateTime arrived = arrivalTime();
    TSession* session =
        m_book.open(init, NewSessionId(), Foundation::DateTime::fromQDateTime(arrived));
    if (session)
        announce(SessionEvent::Kind::Opened, session->Id, arrived);
    return session;
}

TSession* TScorehaller::updateSession(const TSMSessionUpdate& update)
{
    const QDateTime arrived = arrivalTime();
    TSession* session = m_book.update(update, Foundation::DateTime::fromQDateTime(arrived));
    if (session)
        announce(SessionEvent::Kind::Updated, update.SessionId, arrived);
    return session;
}

TSession* TScorehaller::closeSession(std::uint32_t id, std::uint8_t state)
{
    const QDateTime arrived = arrivalTime();
    TSession* session = m_book.close(id, state, Foundation::DateTime::fromQDateTime(arrived));
    if (session)
        announce(SessionEvent::Kind::Done, id, arrived);
    return session;
}

QDateTime TScorehaller::arrivalTime()
{
    // The C library reads the zone file again on every local time asked
    // for, which cost the endpoint about a fifth of executing an update.
    // The offset from UTC is asked once a minute instead: zones change it
    // only on whole minutes, and a zone the admin sets anew counts from the
    // next minute on.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 minute = now / 60000;
    if (minute != m_offsetMinute) {
        m_offsetMinute = minute;
        m_utcOffset = QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc();
    }
    return QDateTime::fromMSecsSinceEpoch(now, Qt::OffsetFromUTC, m_utcOffset);
}

bool TScorehaller::replay(const SessionEvent& event)
{
    if (!m_book.replay(event))
        return false;
    if (event.kind == SessionEvent::Kind::Opened) {
        const QHostAddress from(event.computer);
        const auto sender = splitSlotPath(m_book.find(event.sessionId)->Address);
        if (sender && !from.isNull())
            learnAddress(sender->host, from);
    }
    return true;
}

void TScorehaller::announce(SessionEvent::Kind kind, std::uint32_t id, const QDateTime& arrived)
{
    const Incoming* datagram = incoming();
    if (!datagram)
        return;
    Q_EMIT sessionEvent(
        SessionEvent{kind, arrived, datagram->from.toString(), id, datagram->record});
}

} // namespace Statistics
