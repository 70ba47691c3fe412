#pragma once

#include "Session.h"
#include "Statistics.h"

#include <QHash>

#include <memory>
#include <vector>

namespace Statistics {

class TSMSessionInit;

// The server's endpoint, "\\.\mailslot\kv2stat\srvr": it keeps every
// session opened while it runs, finished ones included, in opening order.
class TScorehaller : public TStatistics
{
    Q_OBJECT

public:
    // The server asks for a large receive buffer so that a class room of
    // stations reporting at once is not lost between two polls.
    static constexpr int ReceiveBuffer = 4 * 1024 * 1024;

    TScorehaller();

    const std::vector<std::unique_ptr<TSession>>& Sessions() const { return m_sessions; }
    // The open session with that id; nullptr for 0 or an unknown id.
    TSession* FindSession(std::uint32_t id) const;
    // A fresh non-zero id that no open session has.
    std::uint32_t NewSessionId() const;
    // Appends a running session made from the init message, with a new id.
    TSession& OpenSession(const TSMSessionInit& init);

private:
    std::vector<std::unique_ptr<TSession>> m_sessions;
    // Where each id was last seen, so that every update of a full class room
    // does not walk the whole table. A hint only: it is checked against the
    // session's id and the table is walked when it does not match.
    mutable QHash<std::uint32_t, TSession*> m_byId;
};

} // namespace Statistics
