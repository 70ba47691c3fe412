#pragma once

#include "StatMessage.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

#include <functional>

namespace Statistics {

// The sending side of an endpoint. It stamps each message with the session
// id and the reply address, and writes one datagram to the target path and
// the same one to that mailslot name on this computer. Every failure loses
// the datagram silently, as a lost datagram is lost.
//
// Computer names are resolved through KVILANT_HOSTS, then the addresses
// learned from accepted datagrams, then (only when KVILANT_HOSTS is unset)
// the name service. The name service is asked on a worker thread, never on
// the thread that sends: datagrams to a name being looked up wait for the
// answer, and answers and failures are kept for a while, so a network
// without name service never freezes the window that sends.
class Outbox : public QObject
{
public:
    // Looks one computer name up, blocking; runs on a worker thread.
    using Resolver = std::function<QList<QHostAddress>(const QString& name)>;

    // How long a name service answer is kept, and how long a failure.
    static constexpr int AnswerLifetimeMs = 5 * 60 * 1000;
    static constexpr int FailureLifetimeMs = 30 * 1000;
    // Datagrams kept for one name while it is looked up; later ones are lost.
    static constexpr qsizetype MaxWaitingPerName = 256;

    // OWN_ADDRESS is the sender's own path, e.g. "\\.\mailslot\kv2stat\clnt".
    // The computer name of the reply address is looked up here, once.
    explicit Outbox(QString ownAddress);

    // VIA, when not null, is where TARGET's computer is reached instead of
    // resolving its name: the address a request being answered came from.
    // Such an answer gets no copy to this computer.
    void send(const QString& target, TStatMessage& message, std::uint32_t sessionId,
              const QHostAddress& via = {});

    // True while datagrams wait for the name service's answer.
    bool isWaiting() const { return !m_waiting.isEmpty(); }

    // Remembers that COMPUTER was last heard from at ADDRESS.
    void learn(const QString& computer, const QHostAddress& address);

    // The reply address this outbox stamps: "\\" + computer name + own path
    // without its host.
    const QString& replyAddress() const { return m_replyAddress; }

    // The name service of every outbox: by default the system's resolver
    // (first IPv4 address); tests put a stand-in here.
    static void setResolver(Resolver resolver);

private:
    struct Waiting
    {
        QByteArray datagram;
        quint16 port;
    };
    struct Answer
    {
        QList<QHostAddress> addresses;
        QDeadlineTimer expires;
    };

    void write(const QString& path, const QByteArray& datagram, const QHostAddress& via);
    // The addresses of HOST known now; nullopt when the name service must
    // be asked first.
    std::optional<QList<QHostAddress>> resolve(const QString& host) const;
    void lookUp(const QString& key, const QString& host);
    void answered(const QString& key, const QList<QHostAddress>& addresses);

    QString m_replyAddress;
    QHash<QString, QHostAddress> m_learned;
    QHash<QString, Answer> m_answers;
    QHash<QString, QList<Waiting>> m_waiting;
    QUdpSocket m_socket;
};

} // namespace Statistics
