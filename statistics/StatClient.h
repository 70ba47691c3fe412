#pragma once

#include "Statistics.h"

#include <QStringList>

namespace Statistics {

// The station's endpoint, "\\.\mailslot\kv2stat\clnt": it finds the servers
// of the network and holds the session id its server gave it.
class TStatClient : public TStatistics
{
    Q_OBJECT

public:
    TStatClient();

    // The reply addresses of the servers that answered, in order of arrival.
    const QStringList& Servers() const { return m_servers; }
    void addServer(const QString& address) { m_servers.append(address); }

    // Empties Servers and broadcasts a discovery request; the answers arrive
    // with the following polls. Nothing marks the end of a discovery.
    void FindServers();

private:
    QStringList m_servers;
};

} // namespace Statistics
