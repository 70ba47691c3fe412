#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

class QSystemTrayIcon;
class QWidget;

namespace Server {

// The server's icon in the desktop's notification area, with a tooltip, that
// reports the mouse actions on it by the mouse message numbers the server
// window reacts to. It also hides the program's main window: on this
// desktop a window's taskbar button exists exactly while the window is
// shown, so the main window is shown only while neither HideApp nor
// HideMainForm holds.
class TTrayIcon : public QObject
{
    Q_OBJECT

public:
    // The mouse message numbers OnTrayEvent reports.
    enum MouseMessage
    {
        LeftButtonDown = 513,
        LeftButtonDoubleClick = 515,
        RightButtonDown = 516,
        MiddleButtonDown = 519,
    };
    // The longest tooltip the notification area is given.
    static constexpr qsizetype MaxHint = 63;

    // MAIN_FORM is the program's main window, which HideApp and HideMainForm
    // hide and show; it owns the component.
    explicit TTrayIcon(QWidget* mainForm);
    // Removes the icon from the notification area.
    ~TTrayIcon() override;

    // True when the desktop has a notification area to put the icon into.
    static bool available();

    bool HideApp() const { return m_hideApp; }
    // Hides the program's taskbar button, and so its main window, for true;
    // a value equal to the present one does nothing at all.
    void SetHideApp(bool hide);
    bool HideMainForm() const { return m_hideMainForm; }
    // Hides the main window for true; shows it for false unless HideApp
    // holds. A value equal to the present one does nothing at all.
    void SetHideMainForm(bool hide);

    const QString& Hint() const { return m_hint; }
    // The icon's tooltip is the hint's first MaxHint characters.
    void SetHint(const QString& hint);
    void SetIcon(const QIcon& icon);

    // Puts the icon with its picture and tooltip into the notification area,
    // once every property is set.
    void Loaded();
    // Removes the icon from the notification area for good.
    void Remove();

    // The tooltip the notification area shows.
    QString toolTip() const;

Q_SIGNALS:
    // Every mouse action on the icon, as its mouse message number.
    void OnTrayEvent(int message);

private:
    void showMainForm();

    QPointer<QWidget> m_mainForm;
    QSystemTrayIcon* m_icon;
    QString m_hint;
    bool m_hideApp = false;
    bool m_hideMainForm = false;
};

} // namespace Server
