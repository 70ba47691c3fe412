#include "MessageBoxes.h"

#include <foundation/LineEnds.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>

namespace Widgets {
namespace {

QString& title()
{
    static QString text;
    return text;
}

QWidget* owningWindow(QWidget* parent)
{
    if (parent)
        return parent;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// A box with its text as plain text, owned by the window it belongs to and
// kept above it when that window stays on top of the others. The box is on
// the heap: its window may be destroyed while it waits, and takes it along.
QPointer<QMessageBox> makeBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                              const QString& text)
{
    QWidget* owner = owningWindow(parent);
    auto* box = new QMessageBox(owner);
    box->setIcon(icon);
    box->setWindowTitle(caption.isEmpty() ? programTitle() : caption);
    box->setTextFormat(Qt::PlainText);
    box->setText(Foundation::toLf(text));
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return box;
}

} // namespace

void setProgramTitle(const QString& text)
{
    title() = text;
}

QString programTitle()
{
    return title();
}

QString cutForBox(const QString& text)
{
    QString cut = text.left(MaxBoxCharacters);
    qsizetype lines = 1;
    for (qsizetype i = 0; i < cut.size(); ++i) {
        if (cut[i] == u'\n' && ++lines > MaxBoxLines) {
            cut.truncate(i);
            break;
        }
    }
    if (cut.size() < text.size())
        cut += u'…';
    return cut;
}

void showMessageBox(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                    const QString& caption)
{
    QPointer<QMessageBox> box = makeBox(parent, icon, caption, text);
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
    delete box;
}

bool askYesNoBox(QWidget* parent, const QString& caption, const QString& text,
                 const QString& yesText, const QString& noText)
{
    QPointer<QMessageBox> box = makeBox(parent, QMessageBox::Question, caption, text);
    QPushButton* yes = box->addButton(yesText, QMessageBox::YesRole);
    QPushButton* no = box->addButton(noText, QMessageBox::NoRole);
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    box->exec();
    const bool answered = box && box->clickedButton() == yes;
    delete box;
    return answered;
}

} // namespace Widgets
