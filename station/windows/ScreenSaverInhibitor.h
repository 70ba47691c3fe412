#pragma once

#include <optional>

namespace Station {

// Keeps the desktop's screen saver from starting while it lives, through
// the session bus's org.freedesktop.ScreenSaver service. Where the session
// has no such service, or no session bus, it does nothing.
class ScreenSaverInhibitor
{
public:
    ScreenSaverInhibitor();
    ~ScreenSaverInhibitor();
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    bool active() const { return m_cookie.has_value(); }

private:
    std::optional<unsigned> m_cookie;
};

} // namespace Station
