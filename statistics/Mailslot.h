#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QUdpSocket>

#include <optional>

namespace Statistics {

// The receiving side of one mailslot: its UDP port bound on the bind address
// without address reuse, so a second binder on this computer fails exactly
// where a second mailslot of the same path would.
class Mailslot
{
public:
    // RECEIVE_BUFFER, when not 0, is the socket receive buffer to ask for.
    explicit Mailslot(const QString& name, int receiveBuffer = 0);

    bool isOpen() const { return m_socket.state() == QAbstractSocket::BoundState; }
    // The socket, whose readyRead tells that datagrams arrived.
    const QUdpSocket& socket() const { return m_socket; }

    // The size of the first waiting datagram; nullopt when nothing waits
    // (an empty datagram is 0).
    std::optional<qint64> nextSize();

    struct Received
    {
        QByteArray data;
        QHostAddress from;
    };
    // Takes the first waiting datagram out of the mailslot; nullopt when the
    // read fails.
    std::optional<Received> read(qint64 size);

private:
    QUdpSocket m_socket;
};

} // namespace Statistics
