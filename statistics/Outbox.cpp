#include "Outbox.h"

#include "Datagram.h"
#include "SlotPath.h"
#include "Transport.h"

#include <foundation/ByteStream.h>
#include <foundation/Error.h>
#include <foundation/Identity.h>

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

namespace Statistics {
namespace {

// The learned-address table stays small: a class room, a few networks.
constexpr qsizetype MaxLearned = 65536;

bool isSpecialHost(const QString& host)
{
    return host == QLatin1String(".") || host == QLatin1String("*");
}

std::mutex resolverLock;
Outbox::Resolver& resolverSlot()
{
    static Outbox::Resolver resolver = Transport::lookUp;
    return resolver;
}

Outbox::Resolver currentResolver()
{
    const std::lock_guard lock(resolverLock);
    return resolverSlot();
}

} // namespace

Outbox::Outbox(QString ownAddress)
    : m_replyAddress(QStringLiteral("\\\\") + Foundation::Identity::computerName() +
                     StripHost(ownAddress))
{
    // A computer that binds an address of its own also sends from it: the
    // address its datagrams come from is where answers to them go and where
    // others learn to reach it. Unbound, they would leave from the system's
    // choice (127.0.0.1 for a computer simulated on 127.0.0.N).
    const QHostAddress own = Transport::bindAddress();
    if (own != QHostAddress(QHostAddress::AnyIPv4))
        m_socket.bind(own, 0);
}

void Outbox::setResolver(Resolver resolver)
{
    const std::lock_guard lock(resolverLock);
    resolverSlot() = resolver ? std::move(resolver) : Resolver(Transport::lookUp);
}

void Outbox::send(const QString& target, TStatMessage& message, std::uint32_t sessionId,
                  const QHostAddress& via)
{
    message.SessionId = sessionId;
    message.Sender = m_replyAddress;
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
    // Every accepted datagram comes here; a known computer costs one lookup.
    if (const auto known = m_learned.find(key); known != m_learned.end()) {
        *known = address;
        return;
    }
    if (m_learned.size() >= MaxLearned)
        m_learned.clear();
    m_learned.insert(key, address);
}

void Outbox::write(const QString& path, const QByteArray& datagram, const QHostAddress& via)
{
    const auto slot = splitSlotPath(path);
    if (!slot)
        return;
    const quint16 port = Transport::portFor(slot->name);
    if (!via.isNull()) {
        m_socket.writeDatagram(datagram, via, port);
        return;
    }
    const auto addresses = resolve(slot->host);
    if (!addresses) {
        const QString key = slot->host.toUpper();
        QList<Waiting>& waiting = m_waiting[key];
        if (waiting.size() < MaxWaitingPerName)
            waiting.append({datagram, port});
        if (waiting.size() == 1)
            lookUp(key, slot->host);
        return;
    }
    for (const QHostAddress& address : *addresses)
        m_socket.writeDatagram(datagram, address, port);
}

std::optional<QList<QHostAddress>> Outbox::resolve(const QString& host) const
{
    if (auto fixed = Transport::fixedAddresses(host))
        return fixed;
    const QString key = host.toUpper();
    if (const auto it = m_learned.constFind(key); it != m_learned.constEnd())
        return QList{*it};
    if (Transport::knownHosts())
        return QList<QHostAddress>{};
    if (const auto it = m_answers.constFind(key);
        it != m_answers.constEnd() && !it->expires.hasExpired())
        return it->addresses;
    return std::nullopt;
}

void Outbox::lookUp(const QString& key, const QString& host)
{
    // The watcher hands the answer over on this outbox's thread; made a
    // child of the outbox, it takes the answer with it when the outbox goes
    // first, and the worker's result is then dropped.
    auto* watcher = new QFutureWatcher<QList<QHostAddress>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key] {
        answered(key, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(currentResolver(), host));
}

void Outbox::answered(const QString& key, const QList<QHostAddress>& addresses)
{
    if (m_answers.size() >= MaxLearned)
        m_answers.clear();
    m_answers.insert(key, {addresses, QDeadlineTimer(addresses.isEmpty() ? FailureLifetimeMs
                                                                         : AnswerLifetimeMs)});
    const QList<Waiting> waiting = m_waiting.take(key);
    // A name learned from a datagram meanwhile wins over the name service.
    const QList<QHostAddress> to =
        m_learned.contains(key) ? QList{m_learned.value(key)} : addresses;
    for (const Waiting& item : waiting) {
        for (const QHostAddress& address : to)
            m_socket.writeDatagram(item.datagram, address, item.port);
    }
}

} // namespace Statistics
