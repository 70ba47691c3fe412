#pragma once

#include <memory>
#include <optional>

namespace Station {

// Keeps the desktop's screen saver from starting while it lives, through
// the session bus's org.freedesktop.ScreenSaver service. Where the session
// has no such service, or no session bus, it does nothing. The service is
// asked without waiting for its answer, so a slow bus never holds up the
// test window; a hold granted after the inhibitor is gone is given back at
// once.
class ScreenSaverInhibitor
{
public:
    ScreenSaverInhibitor();
    ~ScreenSaverInhibitor();
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

    // Whether the service granted the hold (known once it answered).
    bool active() const { return m_hold->cookie.has_value(); }

private:
    struct Hold
    {
        std::optional<unsigned> cookie;
        bool released = false;
    };
    std::shared_ptr<Hold> m_hold = std::make_shared<Hold>();
};

} // namespace Station
