/*
 * Implements the confirmation dialog. The constructor sets up the form and its language component,
 * and setQuestion or makeNotice store the caller's content. applyContent writes that content to
 * the form again after every translation on activation. AskYesNo and ShowNotice each run one form
 * on the stack, modally.
 */
#include "FrmConfirm.h"

#include "Language.h"
#include "ui_FrmConfirm.h"

#include <QEvent>

namespace Widgets {

TFrmConfirm::TFrmConfirm(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmConfirm>()), m_lang(new TLanguage(this))
{
    m_ui->setupUi(this);
    m_lang->declareForm();
    m_lang->setSeparator(QStringLiteral("."));
    // Fixed at the size the form was laid out with.
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    // The designer's label text, so applyContent keeps it when no question was set.
    m_text = m_ui->LblConfirm->text();
    m_ui->BtnYes->setFocus();
}

TFrmConfirm::~TFrmConfirm() = default;

void TFrmConfirm::setQuestion(const QString& text)
{
    m_text = text;
    applyContent();
}

void TFrmConfirm::makeNotice(const QString& text, const QString& caption)
{
    m_text = text;
    m_noticeCaption = caption;
    applyContent();
}

void TFrmConfirm::applyContent()
{
    m_ui->LblConfirm->setText(m_text);
    // Only makeNotice sets the caption; a plain question keeps both buttons and the form's own
    // title.
    if (m_noticeCaption) {
        setWindowTitle(*m_noticeCaption);
        m_ui->BtnYes->setText(QStringLiteral("OK"));
        m_ui->BtnNo->hide();
    }
}

bool TFrmConfirm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_lang->translateOwner()) {
        // The caller's question, caption and OK button stay what the caller
        // set, whatever the language file says for the form's own texts.
        applyContent();
    }
    return QDialog::event(event);
}

bool AskYesNo(const QString& question)
{
    TFrmConfirm form;
    form.setQuestion(question);
    // Only the accepting button ends exec with Accepted; every other way of closing the form
    // answers false.
    return form.exec() == QDialog::Accepted;
}

void ShowNotice(const QString& text, const QString& caption)
{
    TFrmConfirm form;
    form.makeNotice(text, caption);
    form.exec();
}

} // namespace Widgets
