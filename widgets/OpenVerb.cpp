#include "OpenVerb.h"

#include <spreadsheet/StatisticsTable.h>
#include <spreadsheet/Workbook.h>

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

namespace Widgets {
namespace {

std::function<void(const QString&)>& replacedVerb()
{
    static std::function<void(const QString&)> verb;
    return verb;
}

} // namespace

void openWithShell(const QString& path)
{
    if (replacedVerb())
        replacedVerb()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setOpenVerb(std::function<void(const QString&)> verb)
{
    replacedVerb() = std::move(verb);
}

bool openAsWorkbook(const Spreadsheet::Table& table, const QString& fileName, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // An empty temporary path means that the folder TMPDIR names is
    // missing; the workbook must not go to the current folder instead.
    const QString temporary = QDir::tempPath();
    if (temporary.isEmpty())
        return fail(QStringLiteral("the temporary folder does not exist"));
    QTemporaryDir folder(QDir(temporary).filePath(QStringLiteral("kv2-XXXXXX")));
    if (!folder.isValid())
        return fail(QStringLiteral("%1: %2").arg(temporary, folder.errorString()));
    // The folder outlives this call: the spreadsheet program reads the
    // workbook after the open verb returned.
    folder.setAutoRemove(false);
    const QString path = folder.filePath(fileName);
    if (!Spreadsheet::writeWorkbook(path, table, error)) {
        folder.remove();
        return false;
    }
    openWithShell(path);
    return true;
}

void showStatistics(const QString& statisticsFile)
{
    const auto table = Spreadsheet::readStatisticsTable(statisticsFile);
    if (!table || !openAsWorkbook(table.value(), QStringLiteral("STAT_KV2.xlsx")))
        openWithShell(statisticsFile);
}

} // namespace Widgets
