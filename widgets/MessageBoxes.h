#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Every message box of both programs is made here, so that none can forget
// what they all need: the text shown as plain text (a text from a datagram,
// a file or the pupil that looks like HTML would otherwise be rendered as
// rich text, which loads its <img> sources from local files), line ends as
// the toolkit wants them, the program's title as caption, and a place above
// the window it belongs to, even a full-screen one that stays on top.
namespace Widgets {

// The program's own title, the caption of its boxes.
void setProgramTitle(const QString& title);
QString programTitle();

// The longest text a box shows: a text from outside beyond this many
// characters or lines is cut, and "…" marks the cut.
constexpr qsizetype MaxBoxCharacters = 2000;
constexpr qsizetype MaxBoxLines = 30;
QString cutForBox(const QString& text);

// Shows TEXT with one OK button under CAPTION (the program's title when
// empty) and returns once it was closed. The box belongs to PARENT, or else
// to the window in front.
void showMessageBox(QWidget* parent, const QString& text,
                    QMessageBox::Icon icon = QMessageBox::NoIcon, const QString& caption = {});

// Asks TEXT with the buttons YES_TEXT and NO_TEXT; true exactly when YES_TEXT
// was pressed. Enter, Esc and the close box answer no: the boxes ask before
// what cannot be undone.
bool askYesNoBox(QWidget* parent, const QString& caption, const QString& text,
                 const QString& yesText, const QString& noText);

} // namespace Widgets
