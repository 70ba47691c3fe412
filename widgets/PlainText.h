#pragma once

#include <QString>

class QApplication;

// Text from outside (datagrams, files, the pupil's typing) reaches the
// windows only as plain text.
namespace Widgets {

// Makes every widget's tooltip in APP show as plain text. Qt renders a
// tooltip that looks like HTML as rich text, which loads its <img> sources
// from local files; the hints come from language files and the pupil's
// mark, so each is shown escaped instead, while toolTip() and what screen
// readers get stay the text itself.
void showToolTipsAsPlainText(QApplication& app);

} // namespace Widgets
