#pragma once

#include "MailslotSocket.h"
#include "NoticeDisplay.h"
#include "Outbox.h"
#include "StatMessage.h"

#include <foundation/ByteStream.h>

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Statistics {

// One end of the statistics conversation: it owns the mailslot of its own
// path, sends messages, drains its mailslot every 100 ms on the thread it
// was made on and executes what arrives. The server and the station endpoint
// derive from it.
class TStatistics : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollInterval = 100;
    static constexpr int RecentCount = 4096;
    // One poll takes at most this many datagrams or this many milliseconds,
    // whichever comes first; what is left is taken by a poll queued behind
    // the events that waited meanwhile, so a burst never freezes the window.
    static constexpr int PollBatch = 100;
    static constexpr int PollBudgetMs = 20;
    // A poll that took datagrams looks again after this many milliseconds.
    static constexpr int FollowUpInterval = 2;
    // More text notices than this open at once, one nested in the other, and
    // a further text message is dropped.
    static constexpr int MaxOpenNotices = 8;

    ~TStatistics() override;

    // The endpoint's own path, "\\.\mailslot\kv2stat\" + its sub-name.
    const QString& GetAddress() const { return m_address; }
    // False when another endpoint of this kind on this computer had the
    // mailslot first: this one still sends but never receives.
    bool canReceive() const { return m_slot.isOpen(); }

    // Stamps the message with SessionId and the reply address and sends it to
    // TARGET and to the same mailslot name on this computer. Reports nothing:
    // a datagram that cannot be delivered is lost.
    void Send(const QString& target, std::unique_ptr<TStatMessage> message);
    // True while sent datagrams wait for a computer name to be looked up.
    bool isSending() const { return m_outbox.isWaiting(); }

    // Takes what waits in the mailslot, up to one batch: every datagram is
    // checked, executed, shown to OnReceive and answered. Runs from the
    // timer, possibly nested inside a modal box that an earlier message
    // opened. The endpoint may be destroyed while a message it executes has
    // a box open; the poll then ends without touching it again.
    void Poll();
    // Takes no further datagram, from now on and in a Poll under way (the
    // message being executed still gets its reply); sending goes on.
    void stopReceiving();

    std::uint32_t SessionId() const { return m_sessionId; }
    void setSessionId(std::uint32_t id) { m_sessionId = id; }

    // The program's notices; nothing is shown while none is set.
    void setDisplay(NoticeDisplay* display) { m_display = display; }
    // Shows a text notice unless MaxOpenNotices are already open; false when
    // it was dropped.
    bool showNotice(const QString& caption, const QString& text);
    // Shows a plain message box, under the same limit.
    bool showMessage(const QString& text);

    // The ring of the last 4096 accepted datagram ids (all 0 at first),
    // with a count of each id in it so that a lookup takes constant time.
    bool IsRecent(std::uint32_t id) const;
    void AddRecent(std::uint32_t id);

    // Reads the class name and makes the message it names from the rest of
    // the record; only statistics messages are made.
    virtual std::unique_ptr<TStatMessage> LoadMessage(Foundation::InStream& stream);

    // What happened to the datagrams taken from the mailslot so far.
    struct Counters
    {
        quint64 executed = 0;
        quint64 repeats = 0;
        quint64 rejected = 0;
    };
    const Counters& counters() const { return m_counters; }

Q_SIGNALS:
    // Every executed message, after Execute and before the reply is sent.
    void OnReceive(Statistics::TStatMessage& message);

protected:
    // ADDRESS is the endpoint's own path; RECEIVE_BUFFER as for MailslotSocket.
    explicit TStatistics(QString address, int receiveBuffer = 0);

    // The datagram whose message is being executed: its message's record
    // as inflated and the address it came from; nullptr outside Execute.
    struct Incoming
    {
        QByteArray record;
        QHostAddress from;
    };
    const Incoming* incoming() const { return m_route ? &m_route->incoming : nullptr; }
    // Sends what goes to the endpoint of COMPUTER to ADDRESS from now on,
    // as an accepted datagram from there would.
    void learnAddress(const QString& computer, const QHostAddress& address);

private:
    // False when the endpoint was destroyed while the datagram was executed.
    bool accept(const MailslotSocket::Received& datagram);
    void queuePoll();
    bool openNotice(const std::function<void(NoticeDisplay&)>& show);

    // The request being executed, so that what is sent back to its Sender
    // goes to the address it came from, whatever computer Sender names.
    struct Route
    {
        QString sender;
        Incoming incoming;
    };

    QString m_address;
    MailslotSocket m_slot;
    Outbox m_outbox;
    QTimer m_timer;
    QTimer m_followUp;
    std::vector<std::uint32_t> m_recentIds = std::vector<std::uint32_t>(RecentCount, 0);
    std::unordered_map<std::uint32_t, int> m_recentCounts{{0, RecentCount}};
    int m_recentPos = 0;
    bool m_pollQueued = false;
    bool m_stopped = false;
    std::uint32_t m_sessionId = 0;
    NoticeDisplay* m_display = nullptr;
    int m_openNotices = 0;
    std::optional<Route> m_route;
    Counters m_counters;
};

} // namespace Statistics
