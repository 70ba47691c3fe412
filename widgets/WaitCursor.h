#pragma once

#include <QGuiApplication>

namespace Widgets {

// Shows the wait cursor over the program's windows while it lives: for the
// work a click starts that keeps the windows from answering for a moment
// (compiling test sources, reading question files).
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace Widgets
