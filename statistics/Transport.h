#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>

// How mailslots map onto UDP on this platform, from the KVILANT_* settings
// of the environment: one port per mailslot name, the address endpoints bind,
// the broadcast addresses and the computer names known without name service.
namespace Statistics::Transport {

constexpr quint16 DefaultPortBase = 27200;

// KVILANT_PORT_BASE, or 27200 when unset or out of range.
quint16 portBase();
// The port of a mailslot name (the part after "\mailslot\"), without regard
// to case: "k2stat" base + 0, "kv2stat\srvr" base + 1, "kv2stat\clnt"
// base + 2, any other name base + 100 + (CRC-32 of the lower-case name mod 800).
quint16 portFor(const QString& mailslotName);

// KVILANT_BIND_ADDRESS, 0.0.0.0 by default.
QHostAddress bindAddress();
// Host "." : the bind address, or 127.0.0.1 when bound to every address.
QHostAddress localAddress();
// Host "*" : KVILANT_BROADCAST (comma-separated), by default the broadcast
// address of every running IPv4 interface that has one.
QList<QHostAddress> broadcastAddresses();
// KVILANT_HOSTS ("NAME=ADDRESS,..."), names in capitals; nullopt when unset,
// which lets unknown names go to the system resolver.
std::optional<QHash<QString, QHostAddress>> knownHosts();
// The addresses of HOST known without the name service: "." , "*" and the
// names in KVILANT_HOSTS; nullopt for any other name.
std::optional<QList<QHostAddress>> fixedAddresses(const QString& host);
// Asks the system's name service for NAME, blocking; its first IPv4 address,
// or none.
QList<QHostAddress> lookUp(const QString& name);

} // namespace Statistics::Transport
