#pragma once

#include <QByteArray>
#include <QtGlobal>

// Keeps a benchmark's datagrams on loopback: its own ports from
// PORT_BASE, a server reachable as TEACHER, discovery on 127.255.255.255,
// and no name service.
inline void keepToLoopback(int portBase)
{
    qputenv("KVILANT_PORT_BASE", QByteArray::number(portBase));
    qputenv("KVILANT_BROADCAST", "127.255.255.255");
    qputenv("KVILANT_BIND_ADDRESS", "127.0.0.1");
    qputenv("KVILANT_HOSTS", "");
    qputenv("KVILANT_COMPUTER_NAME", "TEACHER");
}
