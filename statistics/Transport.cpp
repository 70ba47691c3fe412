/*
 * Maps mailslot names and computer names onto UDP ports and IPv4 addresses, reading the KVILANT_*
 * environment variables afresh on each call rather than keeping them. portFor adds an offset to
 * portBase. localAddress is derived from bindAddress. fixedAddresses answers "." and "*" through
 * localAddress and broadcastAddresses, answers KVILANT_HOSTS names through knownHosts, and gives
 * nullopt for every other name. lookUp asks the system resolver and blocks. Every address handed
 * out is IPv4; other entries are dropped.
 */
#include "Transport.h"

#include <foundation/Codec.h>

#include <QHostInfo>
#include <QNetworkInterface>

#include <zlib.h>

namespace Statistics::Transport {
namespace {

// Names outside the three fixed ones get offsets 100 to 899 (crc % 800 runs from 0 to 799), which
// keeps them clear of the fixed offsets 0 to 2.
constexpr int OtherNamesOffset = 100;
constexpr int OtherNamesSpread = 800;

} // namespace

quint16 portBase()
{
    bool ok = false;
    const int base = qEnvironmentVariableIntValue("KVILANT_PORT_BASE", &ok);
    // An unset or non-numeric value leaves ok false. The upper bound keeps the highest port in
    // range: base 64635 + 100 + 799 = 65534.
    if (!ok || base < 1 || base > 65535 - OtherNamesOffset - OtherNamesSpread)
        return DefaultPortBase;
    return quint16(base);
}

quint16 portFor(const QString& mailslotName)
{
    // Lower-casing before both the comparisons and the CRC makes "KV2STAT\SRVR" and "kv2stat\srvr"
    // share a port.
    const QString name = mailslotName.toLower();
    int offset;
    if (name == QLatin1String("k2stat"))
        offset = 0;
    else if (name == QLatin1String("kv2stat\\srvr"))
        offset = 1;
    else if (name == QLatin1String("kv2stat\\clnt"))
        offset = 2;
    else {
        // The CRC runs over the CP1251 bytes, not UTF-16, and starts from 0, so the same name
        // gives the same port in every process.
        const QByteArray bytes = Foundation::Codec::toCp1251(name);
        const uLong crc = crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()),
                                  std::size_t(bytes.size()));
        offset = OtherNamesOffset + int(crc % OtherNamesSpread);
    }
    // Cannot overflow quint16, because portBase caps the base for the largest offset.
    return quint16(portBase() + offset);
}

QHostAddress bindAddress()
{
    // An unset or unparsable value gives a null address, and an IPv6 one is not IPv4; both fall
    // back to AnyIPv4.
    const QHostAddress address(qEnvironmentVariable("KVILANT_BIND_ADDRESS"));
    return address.protocol() == QAbstractSocket::IPv4Protocol
               ? address
               : QHostAddress(QHostAddress::AnyIPv4);
}

QHostAddress localAddress()
{
    const QHostAddress bound = bindAddress();
    // When bound to every address, "." goes to loopback; otherwise it goes to the one address the
    // endpoint is bound to.
    return bound == QHostAddress(QHostAddress::AnyIPv4) ? QHostAddress(QHostAddress::LocalHost)
                                                        : bound;
}

QList<QHostAddress> broadcastAddresses()
{
    QList<QHostAddress> out;
    const QString configured = qEnvironmentVariable("KVILANT_BROADCAST");
    // A non-empty KVILANT_BROADCAST replaces interface discovery entirely: if none of its items
    // parse as IPv4, the list is empty.
    if (!configured.isEmpty()) {
        for (const QString& item : configured.split(u',', Qt::SkipEmptyParts)) {
            const QHostAddress address(item.trimmed());
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                out.append(address);
        }
        return out;
    }
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            // Entries with no broadcast address are skipped, and a broadcast shared by several
            // interfaces is listed once.
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol &&
                !entry.broadcast().isNull() && !out.contains(entry.broadcast()))
                out.append(entry.broadcast());
        }
    }
    return out;
}

std::optional<QHash<QString, QHostAddress>> knownHosts()
{
    // Unset gives nullopt, while set but empty gives an empty hash; fixedAddresses finds no name
    // in either case.
    if (!qEnvironmentVariableIsSet("KVILANT_HOSTS"))
        return std::nullopt;
    QHash<QString, QHostAddress> out;
    for (const QString& item :
         qEnvironmentVariable("KVILANT_HOSTS").split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        // Skips items with no '=' (-1) and items with an empty name (0).
        if (eq <= 0)
            continue;
        const QHostAddress address(item.mid(eq + 1).trimmed());
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            out.insert(item.left(eq).trimmed().toUpper(), address);
    }
    return out;
}

std::optional<QList<QHostAddress>> fixedAddresses(const QString& host)
{
    if (host == QLatin1String("."))
        return QList{localAddress()};
    if (host == QLatin1String("*"))
        return broadcastAddresses();
    const QString key = host.toUpper();
    const auto known = knownHosts();
    if (known && known->contains(key))
        return QList{known->value(key)};
    return std::nullopt;
}

QList<QHostAddress> lookUp(const QString& name)
{
    // Returns at most one address; a failed lookup gives an empty list.
    for (const QHostAddress& address : QHostInfo::fromName(name).addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return {address};
    }
    return {};
}

} // namespace Statistics::Transport
