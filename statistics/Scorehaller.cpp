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
    : TStatistics(MakeSlotPath(QStringLiteral("."), ServerSubName), ReceiveBuffer)
{}

TSession* TScorehaller::FindSession(std::uint32_t id) const
{
    if (id == 0)
        return nullptr;
    if (TSession* hint = m_byId.value(id); hint && hint->Id == id)
        return hint;
    for (const auto& session : m_sessions) {
        if (session->Id == id) {
            m_byId.insert(id, session.get());
            return session.get();
        }
    }
    m_byId.remove(id);
    return nullptr;
}

std::uint32_t TScorehaller::NewSessionId() const
{
    const QByteArray text = sessionIdText();
    // Within one millisecond the same id comes out. A refused id is tried
    // again at once with the next tick value instead of waiting for the
    // clock: a class whose stations all start together must not stall the
    // endpoint a millisecond per pupil while their datagrams pile up. For
    // fixed text the checksum gives a different id for every tick value, so
    // the loop ends within one step per open session.
    for (std::uint32_t tick = Foundation::Identity::tickCount();; ++tick) {
        const std::uint32_t id = CrcUpdate(tick, text);
        if (id != 0 && !FindSession(id))
            return id;
    }
}

TSession& TScorehaller::OpenSession(const TSMSessionInit& init)
{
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
    m_byId.insert(session->Id, session.get());
    m_sessions.push_back(std::move(session));
    return *m_sessions.back();
}

} // namespace Statistics
