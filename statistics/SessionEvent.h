#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace Statistics {

// One change of a session the server endpoint accepted from a station, as
// it is kept to be replayed: enough to make the same change again through
// the same decoding and limits as the live datagram.
struct SessionEvent
{
    enum class Kind
    {
        Opened = 0,
        Updated = 1,
        Done = 2,
    };

    Kind kind = Kind::Opened;
    // When it arrived, to the millisecond; the session's times are taken
    // from it.
    QDateTime arrived;
    // The address the datagram came from.
    QString computer;
    // The session's id: the one given out for an opened session, the one
    // the message named otherwise.
    std::uint32_t sessionId = 0;
    // The message's object-stream bytes as the datagram carried them.
    QByteArray payload;

    friend bool operator==(const SessionEvent&, const SessionEvent&) = default;
};

} // namespace Statistics
