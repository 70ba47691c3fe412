#include <station/windows/ScreenSaverInhibitor.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <atomic>

using Station::ScreenSaverInhibitor;

namespace {

// The desktop's screen saver service, recording what it is asked.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // Read once the service's thread has stopped.
    QStringList calls;
    std::atomic<int> count = 0;

public Q_SLOTS:
    uint Inhibit(const QString& application, const QString& reason)
    {
        calls << QStringLiteral("Inhibit %1: %2").arg(application, reason);
        ++count;
        return 42;
    }
    void UnInhibit(uint cookie)
    {
        calls << QStringLiteral("UnInhibit %1").arg(cookie);
        ++count;
    }
};

} // namespace

// The session bus is the process's, fixed at its first use: this binary
// runs its own bus daemon before anything touches it.
class ScreenSaverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("no dbus-daemon");
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForReadyRead(5000));
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished(5000);
        }
    }

    void nothingWithoutTheService()
    {
        ScreenSaverInhibitor inhibitor;
        QVERIFY(!inhibitor.active());
    }

    void heldFromCreationToDestruction()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Kvilant2"));
        // The service answers on a thread of its own while the inhibitor
        // waits for it on this one.
        QThread thread;
        FakeScreenSaver saver;
        saver.moveToThread(&thread);
        thread.start();
        QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                QStringLiteral("screen saver"));
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        {
            ScreenSaverInhibitor inhibitor;
            QTRY_VERIFY(inhibitor.active());
        }
        QTRY_COMPARE(saver.count.load(), 2);
        // Gone before the service answered: the hold is given back when
        // the answer comes.
        {
            ScreenSaverInhibitor inhibitor;
        }
        QTRY_COMPARE(saver.count.load(), 4);
        thread.quit();
        QVERIFY(thread.wait(5000));
        QCOMPARE(saver.calls[0], QStringLiteral("Inhibit Kvilant2: A pupil's work is in progress"));
        QCOMPARE(saver.calls[1], QStringLiteral("UnInhibit 42"));
        QCOMPARE(saver.calls[3], QStringLiteral("UnInhibit 42"));
        service.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("screen saver"));
    }

private:
    QProcess m_bus;
};

QTEST_MAIN(ScreenSaverTest)
#include "ScreenSaverTest.moc"
