/*
 * Passes server notices on to modal boxes, each text first cut by cutForBox to fit a box.
 */
#include "WindowNotices.h"

#include "FrmConfirm.h"
#include "MessageBoxes.h"

namespace Widgets {

void WindowNotices::ShowNotice(const QString& caption, const QString& text)
{
    // The namespace qualifier reaches the free function rather than this same-named member; it
    // takes text before caption.
    Widgets::ShowNotice(cutForBox(text), caption);
}

void WindowNotices::showMessage(const QString& text)
{
    showMessageBox(nullptr, cutForBox(text), QMessageBox::Information);
}

} // namespace Widgets
