#pragma once

#include "SessionBook.h"
#include "Statistics.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace Statistics {

class TSMSessionInit;
class TSMSessionUpdate;

// The server's endpoint, "\\.\mailslot\kv2stat\srvr": it keeps every
// session opened while it runs, finished ones included, in its session book,
// and tells its journal of every session event it accepted.
class TScorehaller : public TStatistics
{
    Q_OBJECT

public:
    // The server asks for a large receive buffer so that a class room of
    // stations reporting at once is not lost between two polls.
    static constexpr int ReceiveBuffer = 4 * 1024 * 1024;

    TScorehaller();

    SessionBook& book() { return m_book; }
    const SessionBook& book() const { return m_book; }
    const std::vector<std::unique_ptr<TSession>>& Sessions() const { return m_book.sessions(); }
    // The open session with that id; nullptr for 0 or an unknown id.
    TSession* FindSession(std::uint32_t id) const { return m_book.find(id); }
    // A fresh non-zero id that no open session has.
    std::uint32_t NewSessionId() const;

    // Appends a running session made from the init message, with a new id;
    // nullptr when the book holds its most sessions already.
    TSession* openSession(const TSMSessionInit& init);
    // Brings the open session with the update's id up to date; nullptr for
    // an unknown id.
    TSession* updateSession(const TSMSessionUpdate& update);
    // Marks the open session with that id finished with STATE; it keeps
    // its row and loses its id. nullptr for an unknown id.
    TSession* closeSession(std::uint32_t id, std::uint8_t state);

    // Makes a kept event's change again, as SessionBook::replay does, and
    // learns the address of the station that sent it, so that a station
    // still at work after a restart is reached where it was.
    bool replay(const SessionEvent& event);

Q_SIGNALS:
    // A change of a session made by a datagram, with the datagram's
    // message; not for replayed events.
    void sessionEvent(const Statistics::SessionEvent& event);

private:
    // Now in local time, to the millisecond, as an offset from UTC.
    QDateTime arrivalTime();
    // Tells of a change of session ID made by the datagram being executed.
    void announce(SessionEvent::Kind kind, std::uint32_t id, const QDateTime& arrived);

    SessionBook m_book;
    // The text session ids are made from, fixed when the endpoint is made.
    QByteArray m_idText;
    // The local offset from UTC in seconds and the UTC minute it was asked in.
    qint64 m_offsetMinute = -1;
    int m_utcOffset = 0;
};

} // namespace Statistics
