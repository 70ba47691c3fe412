/*
 * Asks the session bus's screen saver service for a hold without waiting for it, and gives the
 * hold back when the inhibitor ends. The constructor sends Inhibit, and a watcher's handler stores
 * the returned cookie in a Hold it shares with the inhibitor. The destructor marks that Hold
 * released and sends UnInhibit for a cookie it already has, while the handler gives back a cookie
 * that arrives later.
 */
#include "ScreenSaverInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace Station {
namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");
// A bus that does not answer within this time is taken as having no
// screen saver.
constexpr int CallTimeoutMs = 1000;

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(Service, Path, Service, method);
}

void unInhibit(unsigned cookie)
{
    QDBusMessage message = call(QStringLiteral("UnInhibit"));
    message << cookie;
    // Sent without waiting for a reply or reading one.
    QDBusConnection::sessionBus().send(message);
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no session bus no call is made, the cookie stays empty and the destructor sends
    // nothing.
    if (!bus.isConnected())
        return;
    QDBusMessage inhibit = call(QStringLiteral("Inhibit"));
    inhibit << QCoreApplication::applicationName()
            << QStringLiteral("A pupil's work is in progress");
    // Owned by the application, so an answer that never comes is freed at
    // the end.
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(inhibit, CallTimeoutMs),
                                               QCoreApplication::instance());
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, answer,
                     [hold = m_hold](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         const QDBusPendingReply<unsigned> reply = *call;
                         if (!reply.isValid())
                             return;
                         if (hold->released)
                             unInhibit(reply.value());
                         else
                             hold->cookie = reply.value();
                     });
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    m_hold->released = true;
    if (m_hold->cookie)
        unInhibit(*m_hold->cookie);
}

} // namespace Station
