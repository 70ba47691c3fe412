/*
 * Installs one application-wide event filter that takes over the tooltip events of widgets and
 * tray icons and shows each tip through QToolTip with its text escaped, so markup in a tip is
 * shown as characters.
 */
#include "PlainText.h"

#include <QApplication>
#include <QHelpEvent>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace Widgets {
namespace {

class PlainToolTips : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every other event passes on untouched.
        if (event->type() != QEvent::ToolTip)
            return false;
        QWidget* widget = nullptr;
        QString tip;
        if (watched->isWidgetType()) {
            widget = static_cast<QWidget*>(watched);
            tip = widget->toolTip();
        } else if (auto* tray = qobject_cast<QSystemTrayIcon*>(watched)) {
            // The icon of a notification area without its own tooltips.
            tip = tray->toolTip();
        }
        // With no text, the event goes on to Qt's own handling.
        if (tip.isEmpty())
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           Qt::convertFromPlainText(tip), widget, {},
                           widget ? widget->toolTipDuration() : -1);
        // Handled here, so Qt's own rendering of the same tip never runs.
        return true;
    }
};

} // namespace

void showToolTipsAsPlainText(QApplication& app)
{
    app.installEventFilter(new PlainToolTips(&app));
}

} // namespace Widgets
