#pragma once

#include <QScreen>
#include <QWidget>

namespace Widgets {

// Puts WINDOW in the middle of the free area of its screen, whatever
// window opened it.
inline void centreOnScreen(QWidget* window)
{
    window->move(window->screen()->availableGeometry().center() - window->rect().center());
}

} // namespace Widgets
