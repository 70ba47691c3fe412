#include "ScreenSaverInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

namespace Station {
namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");
// A bus that does not answer within this time is taken as having no
// screen saver: the window must not wait on it.
constexpr int CallTimeoutMs = 1000;

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(Service, Path, Service, method);
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage inhibit = call(QStringLiteral("Inhibit"));
    inhibit << QCoreApplication::applicationName()
            << QStringLiteral("A pupil's work is in progress");
    const QDBusReply<unsigned> reply = bus.call(inhibit, QDBus::Block, CallTimeoutMs);
    if (reply.isValid())
        m_cookie = reply.value();
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    if (!m_cookie)
        return;
    QDBusMessage unInhibit = call(QStringLiteral("UnInhibit"));
    unInhibit << *m_cookie;
    QDBusConnection::sessionBus().send(unInhibit);
}

} // namespace Station
