#include "FrmAbout.h"

#include "ui_FrmAbout.h"

#include <widgets/Language.h>

#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>

namespace Station {

TFrmAbout::TFrmAbout(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmAbout>()), m_lang(new Widgets::TLanguage(this))
{
    m_ui->setupUi(this);
    m_lang->declareForm();
    m_lang->setSeparator(QStringLiteral("."));
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The form and every label report the mouse moving over them, so that
    // the links light up under it and go back to normal elsewhere.
    setMouseTracking(true);
    installEventFilter(this);
    for (QLabel* label : findChildren<QLabel*>()) {
        label->setMouseTracking(true);
        label->installEventFilter(this);
    }
}

TFrmAbout::~TFrmAbout() = default;

QString TFrmAbout::fixedAuthorLine()
{
    return QStringLiteral("(c) 2000 Kvilant II project");
}

bool TFrmAbout::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_lang->translateOwner())
        m_ui->Label2->setText(fixedAuthorLine());
    return QDialog::event(event);
}

bool TFrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    QLabel* link = nullptr;
    if (watched == m_ui->Label7 || watched == m_ui->LblX)
        link = static_cast<QLabel*>(watched);
    switch (event->type()) {
    case QEvent::MouseMove:
        highlight(link);
        break;
    case QEvent::MouseButtonRelease:
        if (link && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            openLink(link);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (link && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            openLink(link);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// LINK turns blue and underlined; with no link both go back to the normal
// text colour without the underline. Other font styles stay as they are.
void TFrmAbout::highlight(QLabel* link)
{
    for (QLabel* label : {m_ui->Label7, m_ui->LblX}) {
        const bool lit = label == link;
        QFont font = label->font();
        font.setUnderline(lit);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText,
                         lit ? QColor(Qt::blue) : this->palette().color(QPalette::WindowText));
        label->setPalette(palette);
    }
}

// The web link opens only as a web address and the mail link only as an
// address to write to, whatever a language file put into their text.
void TFrmAbout::openLink(QLabel* link)
{
    const QString text = link->text().trimmed();
    QUrl url;
    if (link == m_ui->LblX) {
        url = QUrl(text, QUrl::StrictMode);
        if (url.scheme().isEmpty())
            url = QUrl(QStringLiteral("https://") + text, QUrl::StrictMode);
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            return;
    } else {
        url.setScheme(QStringLiteral("mailto"));
        url.setPath(text); // a "?" stays part of the address, never a query
    }
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

} // namespace Station
