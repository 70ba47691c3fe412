#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace Station {

// Holds the keyboard for a window on X11 with an active grab, so that the
// desktop's keys (task switching, the Super key, the window manager's close
// shortcut) do not reach the desktop while the keys still go to the
// window's focused control. A grab the window system refuses (another
// client holds one, the window is not mapped yet) is asked for again until
// it is given or released. Where no program may grab (Wayland) or there is
// no window system (offscreen) it holds nothing. A crash releases the grab
// with the connection.
class KeyboardHold : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardHold(QWidget* window);
    ~KeyboardHold() override;

    void hold();
    void release();

private:
    // Whether this platform lets a window hold the keyboard.
    static bool possible();
    void tryGrab();

    QWidget* m_window;
    QTimer m_retry;
    bool m_wanted = false;
    bool m_held = false;
};

} // namespace Station
