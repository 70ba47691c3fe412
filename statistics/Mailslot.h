#pragma once

#include "MailslotMsg.h"
#include "MailslotSocket.h"

#include <foundation/Error.h>

#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>

namespace Statistics {

// The failures of TMailslot: creating its mailslot, reading from it, writing
// to a mailslot.
class EMailslotException : public Foundation::Error
{
public:
    using Error::Error;
};

// A mailslot of this computer under a name, whose messages are read and kept.
// While open, the mailslot is checked every Interval milliseconds on the
// thread the component lives on (the user-interface thread): every waiting
// message is read into Messages and then OnMessage is emitted. Creating a
// mailslot binds its port without address reuse, so a second component of
// the same name on this computer fails to open: the server's guard against
// a second server.
//
// Forged datagrams cannot grow memory without end: Messages keeps at most
// MaxMessages messages and MaxBytes bytes of them, and each check reads at
// most ReadBatch messages, so a flood never holds the thread for long. What
// arrives beyond a limit, or larger than MaxSize, is read and dropped, and
// counted in dropped().
class TMailslot : public QObject
{
    Q_OBJECT

public:
    static constexpr int Interval = 250;
    static constexpr qsizetype MaxMessages = 1000;
    static constexpr qsizetype MaxBytes = 4 * 1024 * 1024;
    static constexpr int ReadBatch = 1000;

    explicit TMailslot(QObject* parent = nullptr);
    // Emits OnClose, whether the component was ever opened or not.
    ~TMailslot() override;

    // The path of the mailslot is "\\.\mailslot\" followed by the name.
    const QString& MailslotName() const { return m_name; }
    // Stores a different name; an open component closes and opens again.
    void SetMailslotName(const QString& name);
    // The largest message kept; 0 keeps any size.
    qint32 MaxSize() const { return m_maxSize; }
    // Stores a different size; an open component closes and opens again.
    void SetMaxSize(qint32 size);
    // How long ReadMessage waits for a message, in milliseconds; 0 does not
    // wait and a negative value waits without end.
    qint32 TimeOut() const { return m_timeOut; }
    void SetTimeOut(qint32 milliseconds);
    bool Active() const { return m_slot != nullptr; }
    // Opens or closes when the value differs from Active.
    void SetActive(bool active);

    // Closes an open mailslot first, then creates the mailslot and starts
    // the checks. EMailslotException "Cannot create mailslot <path>\r\n
    // Error: <reason>" when the name is taken on this computer; the
    // component is then left closed.
    void Open();
    // Emits OnClose, then releases the mailslot and stops the checks.
    void Close();

    // 1 when a message waits, 0 when none does or the component is closed:
    // the system tells whether a datagram waits, not how many.
    int MessageCount();
    // The size of the next waiting message; -1 when none waits.
    qint32 NextSize();
    // Reads the waiting messages, at most ReadBatch of them, into Messages
    // under the limits, then emits OnMessage.
    void ReadAll();
    // Reads the next waiting message into MESSAGE's bytes, at most as many
    // as it has; waits for one up to TimeOut. Does nothing while closed.
    // EMailslotException "Cannot read from mailslot <name>\r\nError: <reason>"
    // when no message comes or the read fails.
    void ReadMessage(TMailslotMsg& message);
    // Sends MESSAGE's bytes as one datagram to the mailslot NAME of COMPUTER
    // ("." this computer, "*" every computer on the network). A computer name
    // that KVILANT_HOSTS does not hold is looked up by the name service while
    // the caller waits, unless KVILANT_HOSTS is set. EMailslotException
    // "Cannot write to mailslot <path>\r\nError: <reason>" when the computer
    // is unknown or the datagram cannot be sent.
    static void WriteMessage(const TMailslotMsg& message, const QString& computer,
                             const QString& name);

    // Every message kept, oldest first.
    const QList<TMailslotMsg>& Messages() const { return m_messages; }
    // Messages read but not kept: over a limit or larger than MaxSize.
    quint64 dropped() const { return m_dropped; }

Q_SIGNALS:
    void OnOpen();
    void OnClose();
    void OnMessage();

private:
    void check();
    void keep(TMailslotMsg message);

    QString m_name;
    qint32 m_maxSize = 0;
    qint32 m_timeOut = 0;
    std::unique_ptr<MailslotSocket> m_slot;
    QTimer m_reader;
    QList<TMailslotMsg> m_messages;
    qsizetype m_keptBytes = 0;
    quint64 m_dropped = 0;
};

} // namespace Statistics
