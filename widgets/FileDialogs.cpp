/*
 * Runs a modal save dialog drawn by Qt rather than the platform, which accepts the name of a file
 * that need not exist yet, and returns the first path chosen.
 */
#include "FileDialogs.h"

#include <QFileDialog>

namespace Widgets {

QString askSaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                        const QString& suffix)
{
    QFileDialog dialog(parent, title);
    dialog.setObjectName(QStringLiteral("DlgSave"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    // Cancelling, or accepting with nothing chosen, gives the empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace Widgets
