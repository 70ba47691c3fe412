#pragma once

#include "StatMessage.h"

#include <QHash>
#include <QHostAddress>
#include <QUdpSocket>

namespace Statistics {

// The sending side of an endpoint. It stamps each message with the session
// id and the reply address, and writes one datagram to the target path and
// the same one to that mailslot name on this computer. Every failure loses
// the datagram silently, as a lost datagram is lost.
//
// Computer names are resolved through KVILANT_HOSTS, then the addresses
// learned from accepted datagrams, then (only when KVILANT_HOSTS is unset)
// the system resolver.
class Outbox
{
public:
    // OWN_ADDRESS is the sender's own path, e.g. "\\.\mailslot\kv2stat\clnt".
    explicit Outbox(QString ownAddress);

    // VIA, when not null, is where TARGET's computer is reached instead of
    // resolving its name: the address a request being answered came from.
    // Such an answer gets no copy to this computer.
    void send(const QString& target, TStatMessage& message, std::uint32_t sessionId,
              const QHostAddress& via = {});

    // Remembers that COMPUTER was last heard from at ADDRESS.
    void learn(const QString& computer, const QHostAddress& address);

    // The reply address this outbox stamps: "\\" + computer name + own path
    // without its host.
    QString replyAddress() const;

private:
    void write(const QString& path, const QByteArray& datagram, const QHostAddress& via);
    QList<QHostAddress> resolve(const QString& host) const;

    QString m_ownAddress;
    QHash<QString, QHostAddress> m_learned;
    QUdpSocket m_socket;
};

} // namespace Statistics
