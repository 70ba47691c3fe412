#pragma once

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class FrmConfirm;
}

namespace Widgets {

class TLanguage;

// The yes/no confirmation form both programs use, and its OK-only notice
// face. Topmost, centred on the screen, of fixed size; translated from the
// language file's "FrmConfirm" section each time it is activated.
class TFrmConfirm : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmConfirm(QWidget* parent = nullptr);
    ~TFrmConfirm() override;

    // The question, kept over any translation of the label.
    void setQuestion(const QString& text);
    // The notice face: the text, the caption as the title, one button "OK".
    // Kept over any translation of the caption and the buttons.
    void makeNotice(const QString& text, const QString& caption);

    TLanguage* language() const { return m_lang; }

protected:
    bool event(QEvent* event) override;

private:
    void applyContent();

    std::unique_ptr<Ui::FrmConfirm> m_ui;
    TLanguage* m_lang;
    QString m_text;
    std::optional<QString> m_noticeCaption;
};

// Asks QUESTION; true exactly when answered "Да" (button or Enter). No,
// Esc and the close box all answer false.
bool AskYesNo(const QString& question);

// Shows TEXT under CAPTION with one OK button; returns once it was closed.
void ShowNotice(const QString& text, const QString& caption);

} // namespace Widgets
