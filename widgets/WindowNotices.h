#pragma once

#include <statistics/NoticeDisplay.h>

namespace Widgets {

// What the server sends to a program with windows, shown in modal boxes:
// text messages in the confirmation form's notice face, other messages in a
// message box captioned with the program's title above the window in front.
// Both show the text as plain text, cut to what a box can show.
class WindowNotices : public Statistics::NoticeDisplay
{
public:
    void ShowNotice(const QString& caption, const QString& text) override;
    void showMessage(const QString& text) override;
};

} // namespace Widgets
