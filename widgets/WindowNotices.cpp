#include "WindowNotices.h"

#include "FrmConfirm.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace Widgets {

void WindowNotices::ShowNotice(const QString& caption, const QString& text)
{
    Widgets::ShowNotice(text, caption);
}

void WindowNotices::showMessage(const QString& text)
{
    QMessageBox::information(nullptr, QGuiApplication::applicationDisplayName(), text);
}

} // namespace Widgets
