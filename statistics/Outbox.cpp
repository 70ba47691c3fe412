#include "Outbox.h"

#include "Datagram.h"
#include "SlotPath.h"
#include "Transport.h"

#include <foundation/ByteStream.h>
#include <foundation/Error.h>
#include <foundation/Identity.h>

#include <QHostInfo>

namespace Statistics {
namespace {

// The learned-address table stays small: a class room, a few networks.
constexpr qsizetype MaxLearned = 65536;

bool isSpecialHost(const QString& host)
{
    return host == QLatin1String(".") || host == QLatin1String("*");
}

} // namespace

Outbox::Outbox(QString ownAddress) : m_ownAddress(std::move(ownAddress))
{
    // A computer that binds an address of its own also sends from it: the
    // address its datagrams come from is where answers to them go and where
    // others learn to reach it. Unbound, they would leave from the system's
    // choice (127.0.0.1 for a computer simulated on 127.0.0.N).
    const QHostAddress own = Transport::bindAddress();
    if (own != QHostAddress(QHostAddress::AnyIPv4))
        m_socket.bind(own, 0);
}

QString Outbox::replyAddress() const
{
    return QStringLiteral("\\\\") + Foundation::Identity::computerName() + StripHost(m_ownAddress);
}

void Outbox::send(const QString& target, TStatMessage& message, std::uint32_t sessionId,
                  const QHostAddress& via)
{
    message.SessionId = sessionId;
    message.Sender = replyAddress();
    const std::uint32_t id = Datagram::NewDatagramId();
    QByteArray datagram;
    try {
        datagram = makeDatagram(message, id);
    } catch (const Foundation::Error&) {
        return;
    }
    if (datagram.size() > Datagram::MaxSize)
        return;
    write(target, datagram, via);
    // An answer already went to the very address its request came from,
    // which reaches a requester on this computer too. Its copy to this
    // computer's mailslot would only hand a station here an answer meant
    // for a station elsewhere (and with it that station's session id).
    if (via.isNull())
        write(QStringLiteral("\\\\.") + StripHost(target), datagram, {});
}

void Outbox::learn(const QString& computer, const QHostAddress& address)
{
    if (computer.isEmpty() || isSpecialHost(computer))
        return;
    const QString key = computer.toUpper();
    if (!m_learned.contains(key) && m_learned.size() >= MaxLearned)
        m_learned.clear();
    m_learned.insert(key, address);
}

void Outbox::write(const QString& path, const QByteArray& datagram, const QHostAddress& via)
{
    const auto slot = splitSlotPath(path);
    if (!slot)
        return;
    const quint16 port = Transport::portFor(slot->name);
    const QList<QHostAddress> addresses = via.isNull() ? resolve(slot->host) : QList{via};
    for (const QHostAddress& address : addresses)
        m_socket.writeDatagram(datagram, address, port);
}

QList<QHostAddress> Outbox::resolve(const QString& host) const
{
    if (host == QLatin1String("."))
        return {Transport::localAddress()};
    if (host == QLatin1String("*"))
        return Transport::broadcastAddresses();
    const QString key = host.toUpper();
    const auto known = Transport::knownHosts();
    if (known && known->contains(key))
        return {known->value(key)};
    if (const auto it = m_learned.constFind(key); it != m_learned.constEnd())
        return {*it};
    if (known)
        return {};
    for (const QHostAddress& address : QHostInfo::fromName(host).addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return {address};
    }
    return {};
}

} // namespace Statistics
