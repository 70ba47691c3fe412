#pragma once

#include <QByteArray>

// The payload of the crash probe's event number N: about the size of a
// real answer report, and different for every N.
inline QByteArray probePayload(quint32 n)
{
    return QByteArray("probe event ") + QByteArray::number(n) + ' ' +
           QByteArray(200, char('a' + n % 26));
}
