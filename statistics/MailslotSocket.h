#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QUdpSocket>

#include <optional>

namespace Statistics {

// The receiving side of one mailslot: its UDP port bound on the bind address
// without address reuse, so a second binder on this computer fails exactly
// where a second mailslot of the same path would.
class MailslotSocket
{
public:
    // RECEIVE_BUFFER, when not 0, is the socket receive buffer to ask for.
    explicit MailslotSocket(const QString& name, int receiveBuffer = 0);

    bool isOpen() const { return m_socket.state() == QAbstractSocket::BoundState; }
    // The system's reason for the last failure: the bind, a read or a wait.
    QString errorString() const { return m_socket.errorString(); }
    // The socket, whose readyRead tells that datagrams arrived.
    const QUdpSocket& socket() const { return m_socket; }

    // The size of the first waiting datagram; nullopt when nothing waits
    // (an empty datagram is 0).
    std::optional<qint64> nextSize();
    // Waits up to MILLISECONDS (-1: without end) for a datagram; true when
    // one waits.
    bool waitForDatagram(int milliseconds);

    struct Received
    {
        QByteArray data;
        QHostAddress from;
    };
    // Takes the first waiting datagram out of the mailslot, its first SIZE
    // bytes kept and the rest lost; nullopt when the read fails.
    std::optional<Received> read(qint64 size);
    // Takes the first waiting datagram whole; nullopt when none waits or
    // the read fails. One system call fewer than nextSize and read.
    std::optional<Received> take();

private:
    QUdpSocket m_socket;
    // Holds the largest datagram; a read into it needs no size asked first.
    QByteArray m_buffer;
};

} // namespace Statistics
