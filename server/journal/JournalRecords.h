#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace Server {

// One session event the server endpoint accepted, as the journal keeps it.
struct JournalEvent
{
    enum class Kind
    {
        Opened = 0,
        Updated = 1,
        Done = 2,
    };

    Kind kind = Kind::Opened;
    // When it arrived, kept to the millisecond; LessonJournal::record
    // takes the current time for an invalid one.
    QDateTime arrived;
    // The computer the datagram came from.
    QString computer;
    std::uint32_t sessionId = 0;
    // The message's object-stream bytes as the datagram carried them, so a
    // replay goes through the same decoding and limits as live datagrams.
    QByteArray payload;

    friend bool operator==(const JournalEvent&, const JournalEvent&) = default;
};

// A lesson as the journal lists it.
struct LessonInfo
{
    qint64 id = 0;
    QDateTime start;
    // Invalid while the lesson runs.
    QDateTime end;
    QString title;
    qint64 eventCount = 0;

    // Whether the lesson began on this computer's current local date.
    bool beganToday() const { return start.toLocalTime().date() == QDate::currentDate(); }
};

} // namespace Server
