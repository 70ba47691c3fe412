/*
 * The station endpoint on this computer's client mailslot; it collects server addresses from
 * discovery answers.
 */
#include "StatClient.h"

#include "SlotPath.h"
#include "StatMessages.h"

namespace Statistics {

TStatClient::TStatClient() : TStatistics(MakeSlotPath(QStringLiteral("."), ClientSubName)) {}

void TStatClient::addServer(const QString& address)
{
    // Duplicates are compared without regard to case. Once 64 are held, later answers are dropped
    // without notice.
    if (m_servers.size() < MaxServers && !m_servers.contains(address, Qt::CaseInsensitive))
        m_servers.append(address);
}

void TStatClient::FindServers()
{
    m_servers.clear();
    Send(MakeSlotPath(QStringLiteral("*"), ServerSubName), std::make_unique<TSMIdentify>());
}

} // namespace Statistics
