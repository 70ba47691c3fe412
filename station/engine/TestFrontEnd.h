#pragma once

#include <QString>

namespace Station {

// What the engine asks of its window. The engine never opens a dialog
// itself: the window (or a test, or kv2tool) answers here.
class TestFrontEnd
{
public:
    virtual ~TestFrontEnd() = default;
    // Ends the work for good on screen: the tick stops and the window gives
    // up its always-on-top state.
    virtual void stopTicking() {}
    // The summary box, waiting for OK; the window closes after it.
    virtual void showSummary(const QString& text) = 0;
    // A question with Yes and No buttons; true for Yes.
    virtual bool AskYesNo(const QString& question) = 0;
};

} // namespace Station
