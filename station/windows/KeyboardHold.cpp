#include "KeyboardHold.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace Station {
namespace {

constexpr int RetryMs = 100;

} // namespace

KeyboardHold::KeyboardHold(QWidget* window) : QObject(window), m_window(window)
{
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &KeyboardHold::tryGrab);
}

KeyboardHold::~KeyboardHold()
{
    release();
}

bool KeyboardHold::possible()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void KeyboardHold::hold()
{
    if (!possible())
        return;
    m_wanted = true;
    // The window system drops the grab when a popup of the program closes,
    // without telling: it is asked for again each time.
    m_held = false;
    tryGrab();
}

void KeyboardHold::release()
{
    m_wanted = false;
    m_retry.stop();
    if (std::exchange(m_held, false)) {
        if (QWindow* window = m_window->windowHandle())
            window->setKeyboardGrabEnabled(false);
    }
}

void KeyboardHold::tryGrab()
{
    QWindow* window = m_window->windowHandle();
    m_held = m_wanted && window && window->isExposed() && window->setKeyboardGrabEnabled(true);
    if (m_wanted && !m_held)
        m_retry.start();
    else
        m_retry.stop();
}

} // namespace Station
