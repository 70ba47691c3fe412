#pragma once

#include "Session.h"
#include "SessionEvent.h"

#include <QHash>
#include <QObject>

#include <memory>
#include <vector>

namespace Statistics {

class TSMSessionInit;
class TSMSessionUpdate;

// The works a server holds, in opening order, finished ones included: the
// live endpoint's, or a lesson replayed from the journal. Listeners learn of
// every session opened, changed and closed by its row (its place in
// sessions()). Limits keep forged datagrams from growing it without end.
class SessionBook : public QObject
{
    Q_OBJECT

public:
    // A large school runs a few thousand works a day through one server,
    // each of at most a few hundred questions whose report is a few hundred
    // characters; the limits leave a wide margin above that.
    static constexpr qsizetype MaxSessions = 10000;
    static constexpr qsizetype MaxReportsPerSession = 2000;
    static constexpr qsizetype MaxReportCharsPerSession = 2 * 1024 * 1024;
    static constexpr qsizetype MaxReportCharsInAll = 64 * 1024 * 1024;

    explicit SessionBook(QObject* parent = nullptr);
    ~SessionBook() override;

    const std::vector<std::unique_ptr<TSession>>& sessions() const { return m_sessions; }
    // The open session with that id; nullptr for 0 or an unknown id.
    TSession* find(std::uint32_t id) const;
    // The sessions still running.
    qsizetype runningCount() const { return m_openRows.size(); }

    // Appends a running session made from the init message with id ID
    // (non-zero, not open already), started at TIME (days since 30 December
    // 1899); nullptr when MaxSessions are held already.
    TSession* open(const TSMSessionInit& init, std::uint32_t id, double time);
    // Brings the open session with the update's id up to date at TIME and
    // appends its report while the report limits allow; nullptr for an
    // unknown id.
    TSession* update(const TSMSessionUpdate& update, double time);
    // Marks the open session with that id finished with STATE at TIME; it
    // keeps its row and loses its id. nullptr for an unknown id.
    TSession* close(std::uint32_t id, std::uint8_t state, double time);

    // Makes the change EVENT describes, its payload read as a live
    // datagram's message would be; false, and nothing changed, when the
    // payload is not a message of the event's kind or the change is refused.
    bool replay(const SessionEvent& event);

    // Lets go of the finished sessions; the running ones keep their ids and
    // move up, in their order. Listeners are told by reset(). Returns how
    // many went.
    qsizetype dropFinished();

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
    // Rows were taken away: every row may now be another session.
    void reset();

private:
    std::vector<std::unique_ptr<TSession>> m_sessions;
    // The row of each open session by its id.
    QHash<std::uint32_t, qsizetype> m_openRows;
    qsizetype m_reportChars = 0;
    Refusals m_refusals;
};

} // namespace Statistics
