#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// kv2tool run as a program of its own, as teachers and scripts run it.
struct ToolRun
{
    int status;
    QString out;
    QString err;
};

inline ToolRun kv2tool(const QStringList& args, const QString& folder = {})
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(KV2TOOL), args);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
