#include "Mailslot.h"

#include "Transport.h"

#include <QUdpSocket>

#include <algorithm>

namespace Statistics {
namespace {

QString slotPath(const QString& computer, const QString& name)
{
    return QStringLiteral("\\\\%1\\mailslot\\%2").arg(computer, name);
}

} // namespace

TMailslot::TMailslot(QObject* parent) : QObject(parent)
{
    // The checks run on this thread from a timer rather than from a thread
    // of their own that hands each check over and waits: the checks are the
    // same, on the same thread, never overlapping, and no thread has to be
    // stopped while it waits for the one destroying the component.
    m_reader.setInterval(Interval);
    connect(&m_reader, &QTimer::timeout, this, &TMailslot::check);
}

TMailslot::~TMailslot()
{
    Close();
}

void TMailslot::SetMailslotName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    if (Active())
        Open();
}

void TMailslot::SetMaxSize(qint32 size)
{
    if (size == m_maxSize)
        return;
    m_maxSize = size;
    if (Active())
        Open();
}

void TMailslot::SetTimeOut(qint32 milliseconds)
{
    m_timeOut = milliseconds;
}

void TMailslot::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active)
        Open();
    else
        Close();
}

void TMailslot::Open()
{
    if (Active())
        Close();
    auto slot = std::make_unique<MailslotSocket>(m_name);
    if (!slot->isOpen())
        throw EMailslotException(
            QStringLiteral("Cannot create mailslot %1\r\nError: %2")
                .arg(slotPath(QStringLiteral("."), m_name), slot->errorString()));
    m_slot = std::move(slot);
    m_reader.start();
    Q_EMIT OnOpen();
}

void TMailslot::Close()
{
    Q_EMIT OnClose();
    m_slot.reset();
    m_reader.stop();
}

int TMailslot::MessageCount()
{
    return m_slot && m_slot->nextSize() ? 1 : 0;
}

qint32 TMailslot::NextSize()
{
    const auto size = m_slot ? m_slot->nextSize() : std::nullopt;
    return size ? qint32(*size) : -1;
}

void TMailslot::ReadAll()
{
    for (int taken = 0; taken < ReadBatch && MessageCount() > 0; ++taken) {
        TMailslotMsg message(NextSize());
        ReadMessage(message);
        keep(std::move(message));
    }
    Q_EMIT OnMessage();
}

void TMailslot::ReadMessage(TMailslotMsg& message)
{
    if (!m_slot)
        return;
    const auto fail = [this] {
        return EMailslotException(QStringLiteral("Cannot read from mailslot %1\r\nError: %2")
                                      .arg(m_name, m_slot->errorString()));
    };
    if (!m_slot->waitForDatagram(std::max(m_timeOut, -1)))
        throw fail();
    const auto datagram = m_slot->read(message.Size());
    if (!datagram)
        throw fail();
    message.Data = datagram->data;
}

void TMailslot::WriteMessage(const TMailslotMsg& message, const QString& computer,
                             const QString& name)
{
    const QString path = slotPath(computer, name);
    const auto fail = [&path](const QString& reason) {
        return EMailslotException(
            QStringLiteral("Cannot write to mailslot %1\r\nError: %2").arg(path, reason));
    };
    auto addresses = Transport::fixedAddresses(computer);
    if (!addresses && !Transport::knownHosts())
        addresses = Transport::lookUp(computer);
    if (!addresses || addresses->isEmpty())
        throw fail(QStringLiteral("The computer %1 is unknown").arg(computer));
    QUdpSocket socket;
    // Sent from the bound address, as the endpoints send, when one is set.
    const QHostAddress own = Transport::bindAddress();
    if (own != QHostAddress(QHostAddress::AnyIPv4))
        socket.bind(own, 0);
    const quint16 port = Transport::portFor(name);
    for (const QHostAddress& address : *addresses) {
        if (socket.writeDatagram(message.Data, address, port) < 0)
            throw fail(socket.errorString());
    }
}

void TMailslot::check()
{
    if (MessageCount() == 0)
        return;
    try {
        ReadAll();
    } catch (const EMailslotException&) {
        // A failed read ends this check only; what still waits is read at
        // the next one.
    }
}

void TMailslot::keep(TMailslotMsg message)
{
    if ((m_maxSize > 0 && message.Size() > m_maxSize) || m_messages.size() >= MaxMessages ||
        m_keptBytes + message.Size() > MaxBytes) {
        ++m_dropped;
        return;
    }
    m_keptBytes += message.Size();
    m_messages.append(std::move(message));
}

} // namespace Statistics
