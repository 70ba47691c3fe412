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

    // Anything on the network can answer a discovery, any number of times:
    // the list keeps each address once and no more than this many.
    static constexpr qsizetype MaxServers = 64;

    // The reply addresses of the servers that answered, in order of arrival.
    const QStringList& Servers() const { return m_servers; }
    void addServer(const QString& address);

    // Empties Servers and broadcasts a discovery request; the answers arrive
    // with the following polls. Nothing marks the end of a discovery.
    void FindServers();

private:
    QStringList m_servers;
};

} // namespace Statistics
