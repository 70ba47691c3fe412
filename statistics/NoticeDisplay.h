#pragma once

#include <QString>

namespace Statistics {

// How the program shows what the server sends to a station. A window shows
// modal boxes (and the endpoint keeps polling inside them); kv2tool prints.
class NoticeDisplay
{
public:
    virtual ~NoticeDisplay() = default;

    // The OK-only notice with its caption; returns once it was closed.
    virtual void ShowNotice(const QString& caption, const QString& text) = 0;
    // A plain message box with an OK button; returns once it was closed.
    virtual void showMessage(const QString& text) = 0;
};

} // namespace Statistics
