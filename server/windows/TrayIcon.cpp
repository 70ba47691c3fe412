/*
 * Wraps a QSystemTrayIcon, created as this object's child, and turns its activation reasons into
 * the mouse message numbers that OnTrayEvent emits. It also keeps the main window's visibility in
 * step with the two hide flags. Each setter returns early on an unchanged value, and both flag
 * setters recompute visibility through showMainForm. The icon appears only after Loaded; Remove
 * hides it, and the destructor calls Remove.
 */
#include "TrayIcon.h"

#include <QSystemTrayIcon>
#include <QWidget>

namespace Server {

TTrayIcon::TTrayIcon(QWidget* mainForm)
    : QObject(mainForm), m_mainForm(mainForm), m_icon(new QSystemTrayIcon(this))
{
    setObjectName(QStringLiteral("TrayIcon"));
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                switch (reason) {
                case QSystemTrayIcon::Trigger:
                    Q_EMIT OnTrayEvent(LeftButtonDown);
                    break;
                case QSystemTrayIcon::DoubleClick:
                    Q_EMIT OnTrayEvent(LeftButtonDoubleClick);
                    break;
                case QSystemTrayIcon::Context:
                    Q_EMIT OnTrayEvent(RightButtonDown);
                    break;
                case QSystemTrayIcon::MiddleClick:
                    Q_EMIT OnTrayEvent(MiddleButtonDown);
                    break;
                // An Unknown reason emits nothing, so OnTrayEvent never carries a number outside
                // MouseMessage.
                case QSystemTrayIcon::Unknown:
                    break;
                }
            });
}

TTrayIcon::~TTrayIcon()
{
    Remove();
}

bool TTrayIcon::available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::SetHideApp(bool hide)
{
    if (hide == m_hideApp)
        return;
    m_hideApp = hide;
    showMainForm();
}

void TTrayIcon::SetHideMainForm(bool hide)
{
    if (hide == m_hideMainForm)
        return;
    m_hideMainForm = hide;
    showMainForm();
}

void TTrayIcon::SetHint(const QString& hint)
{
    if (hint == m_hint)
        return;
    // m_hint keeps the full text while the tooltip gets at most 63 characters, so Hint() and
    // toolTip() can differ.
    m_hint = hint;
    m_icon->setToolTip(hint.left(MaxHint));
}

void TTrayIcon::SetIcon(const QIcon& icon)
{
    m_icon->setIcon(icon);
}

void TTrayIcon::Loaded()
{
    m_icon->show();
}

void TTrayIcon::Remove()
{
    m_icon->hide();
}

QString TTrayIcon::toolTip() const
{
    return m_icon->toolTip();
}

void TTrayIcon::showMainForm()
{
    // The QPointer reads null once the main window is destroyed, so changing a flag afterwards
    // does nothing.
    if (m_mainForm)
        m_mainForm->setVisible(!m_hideApp && !m_hideMainForm);
}

} // namespace Server
