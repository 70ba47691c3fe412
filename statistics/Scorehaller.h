#pragma once

#include "Session.h"
#include "Statistics.h"

#include <QByteArray>
#include <QHash>

#include <memory>
#include <vector>

namespace Statistics {

class TSMSessionInit;
class TSMSessionUpdate;

// The server's endpoint, "\\.\mailslot\kv2stat\srvr": it keeps every
// session opened while it runs, finished ones included, in opening order,
// and tells its listeners of every session opened, changed and closed by
// the session's row (its place in Sessions).
class TScorehaller : public TStatistics
{
    Q_OBJECT

public:
    // The server asks for a large receive buffer so that a class room of
    // stations reporting at once is not lost between two polls.
    static constexpr int ReceiveBuffer = 4 * 1024 * 1024;
    // Limits that forged datagrams cannot push memory past. A large school
    // runs a few thousand works a day through one server, each of at most a
    // few hundred questions whose report is a few hundred characters; the
    // limits leave a wide margin above that.
    static constexpr qsizetype MaxSessions = 10000;
    static constexpr qsizetype MaxReportsPerSession = 2000;
    static constexpr qsizetype MaxReportCharsPerSession = 2 * 1024 * 1024;
    static constexpr qsizetype MaxReportCharsInAll = 64 * 1024 * 1024;

    TScorehaller();

    const std::vector<std::unique_ptr<TSession>>& Sessions() const { return m_sessions; }
    // The open session with that id; nullptr for 0 or an unknown id.
    TSession* FindSession(std::uint32_t id) const;
    // A fresh non-zero id that no open session has.
    std::uint32_t NewSessionId() const;

    // Appends a running session made from the init message, with a new id;
    // nullptr when MaxSessions are held already.
    TSession* openSession(const TSMSessionInit& init);
    // Brings the open session with the update's id up to date and appends
    // its report while the report limits allow; nullptr for an unknown id.
    TSession* updateSession(const TSMSessionUpdate& update);
    // Marks the open session with that id finished with STATE; it keeps
    // its row and loses its id. nullptr for an unknown id.
    TSession* closeSession(std::uint32_t id, std::uint8_t state);

    // What the limits refused so far.
    struct Refusals
    {
        quint64 sessions = 0;
        quint64 reports = 0;
    };
    const Refusals& refusals() const { return m_refusals; }

Q_SIGNALS:
    void sessionOpened(qsizetype row);
    void sessionChanged(qsizetype row);
    void sessionClosed(qsizetype row);
    // A session or a report was refused for a limit (see refusals).
    void limitReached();

private:
    std::vector<std::unique_ptr<TSession>> m_sessions;
    // The row of each open session by its id.
    QHash<std::uint32_t, qsizetype> m_openRows;
    qsizetype m_reportChars = 0;
    Refusals m_refusals;
    // The text session ids are made from, fixed when the endpoint is made.
    QByteArray m_idText;
};

} // namespace Statistics
