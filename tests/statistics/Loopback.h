#pragma once

#include <statistics/Crc.h>
#include <statistics/NoticeDisplay.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// The network settings of a test that opens sockets: loopback only, a
// computer name known without name service, and a port range of its own.
// ctest runs the cases of one binary in parallel, so the range comes from
// the case's name (below the ephemeral ports, so no sending socket takes it).
namespace Loopback {

constexpr const char* ComputerName = "TESTPC";

inline void useOwnPorts()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QByteArray name = QByteArray(info->test_suite_name()) + '.' + info->name();
    const int base = 10000 + int(Statistics::CrcUpdate(0, name) % 7000) * 3;
    qputenv("KVILANT_PORT_BASE", QByteArray::number(base));
    qputenv("KVILANT_BROADCAST", "127.255.255.255");
    qputenv("KVILANT_COMPUTER_NAME", ComputerName);
    qputenv("KVILANT_USER_NAME", "teacher");
    qputenv("KVILANT_HOSTS", "TESTPC=127.0.0.1,OTHERPC=127.0.0.2");
    qunsetenv("KVILANT_BIND_ADDRESS");
}

// Runs the event loop (and so every endpoint's polling) until DONE holds or
// the time runs out; the endpoints' timers wake it at least every 100 ms.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Records what an endpoint shows.
class RecordingDisplay : public Statistics::NoticeDisplay
{
public:
    void ShowNotice(const QString& caption, const QString& text) override
    {
        shown.append(caption + QLatin1Char('|') + text);
        ++open;
        deepest = std::max(deepest, open);
        if (whileOpen)
            whileOpen();
        --open;
    }
    void showMessage(const QString& text) override { shown.append(text); }

    QStringList shown;
    int open = 0;
    int deepest = 0;
    // Runs while a notice is open, as a modal box runs the event loop.
    std::function<void()> whileOpen;
};

} // namespace Loopback
