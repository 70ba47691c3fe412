/*
 * Wraps one bound UDP socket as a mailslot receiver: the constructor binds the port of the
 * mailslot name, and a datagram is taken either by asking nextSize and then read, or in one step
 * by take into a reused 64 KiB buffer.
 */
#include "MailslotSocket.h"

#include "Transport.h"

#include <QVariant>

namespace Statistics {

MailslotSocket::MailslotSocket(const QString& name, int receiveBuffer)
{
    // A failed bind returns early and leaves the socket unbound, so isOpen is false and
    // errorString tells why.
    if (!m_socket.bind(Transport::bindAddress(), Transport::portFor(name),
                       QAbstractSocket::DontShareAddress))
        return;
    if (receiveBuffer > 0)
        m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                                 QVariant(receiveBuffer));
}

std::optional<qint64> MailslotSocket::nextSize()
{
    if (!isOpen() || !m_socket.hasPendingDatagrams())
        return std::nullopt;
    const qint64 size = m_socket.pendingDatagramSize();
    // A negative size means the size could not be read, and it is reported as nothing waiting.
    return size < 0 ? std::nullopt : std::optional<qint64>(size);
}

bool MailslotSocket::waitForDatagram(int milliseconds)
{
    return m_socket.hasPendingDatagrams() || m_socket.waitForReadyRead(milliseconds);
}

std::optional<MailslotSocket::Received> MailslotSocket::read(qint64 size)
{
    Received out;
    out.data.resize(size);
    const qint64 got = m_socket.readDatagram(out.data.data(), size, &out.from);
    if (got < 0)
        return std::nullopt;
    // The buffer was sized to SIZE first; resizing to got trims it to the bytes actually read.
    out.data.resize(got);
    return out;
}

std::optional<MailslotSocket::Received> MailslotSocket::take()
{
    if (!isOpen() || !m_socket.hasPendingDatagrams())
        return std::nullopt;
    // Past the largest UDP payload, so that no datagram is ever cut.
    constexpr qint64 Largest = 65536;
    if (m_buffer.size() != Largest)
        m_buffer.resize(Largest);
    Received out;
    const qint64 got = m_socket.readDatagram(m_buffer.data(), Largest, &out.from);
    if (got < 0)
        return std::nullopt;
    out.data = QByteArray(m_buffer.constData(), got);
    return out;
}

} // namespace Statistics
