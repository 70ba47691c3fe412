#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Widgets {

// Asks for the name of a file to write, in Qt's own file dialog (named
// "DlgSave"), so that SUFFIX is added to a name typed without one before
// the question whether to overwrite an existing file. FILTERS as Qt writes
// them ("Текстовые файлы (*.txt)"); "*" stands for any file. Empty when
// cancelled.
QString askSaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                        const QString& suffix);

} // namespace Widgets
