#pragma once

#include <QDialog>

#include <memory>

class QLabel;

namespace Ui {
class FrmAbout;
}

namespace Widgets {
class TLanguage;
}

namespace Station {

// The station's about box: the program's name, purpose, version and author
// line, and two links (the contact address and the web site) that turn blue
// and underlined under the mouse and open with a click, or with Enter or
// Space when focused.
class TFrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmAbout(QWidget* parent = nullptr);
    ~TFrmAbout() override;

    // The author line shown once a language file translated the box; no
    // language file can change it.
    static QString fixedAuthorLine();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void highlight(QLabel* link);
    void openLink(QLabel* link);

    std::unique_ptr<Ui::FrmAbout> m_ui;
    Widgets::TLanguage* m_lang;
};

} // namespace Station
