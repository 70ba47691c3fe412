/*
 * Answers who and where this process is: host and user names with environment overrides, a
 * wrapping millisecond clock since boot, and the folders for temporary files, data, package data
 * and topics, each returned ending in "/". programFolder prefers KVILANT_HOME, then the
 * executable's folder unless it is read-only or is the folder named by KV2_INSTALL_BINDIR, and
 * otherwise falls through to dataFolder, which creates its folder on each call. findFileNoCase
 * tries the exact name before listing the folder.
 */
#include "Identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <ctime>
#include <pwd.h>
#include <unistd.h>

namespace Foundation::Identity {

namespace {

// Adds "/" only when it is missing, so "/tmp" and "/tmp/" both give "/tmp/".
QString withSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

bool isInstalledProgramFolder(const QString& folder)
{
    // Both sides are resolved through symlinks and "..", so a bin folder reached by another
    // spelling still counts as the installed one.
    return QFileInfo(folder).canonicalFilePath() ==
           QFileInfo(QStringLiteral(KV2_INSTALL_BINDIR)).canonicalFilePath();
}

} // namespace

QString computerName()
{
    const QString over = qEnvironmentVariable("KVILANT_COMPUTER_NAME");
    if (!over.isEmpty())
        return over;
    char host[256] = {};
    // Passing one byte less than the buffer keeps its zeroed last byte as a terminator even when
    // gethostname truncates without one.
    gethostname(host, sizeof host - 1);
    // Example: "lab-pc07.school.local" gives "LAB-PC07"; a first label longer than 15 characters
    // is cut to 15.
    return QString::fromLocal8Bit(host).section(u'.', 0, 0).toUpper().left(15);
}

QString userName()
{
    const QString over = qEnvironmentVariable("KVILANT_USER_NAME");
    if (!over.isEmpty())
        return over;
    // getpwuid gives null for a uid without a password entry; the USER variable then answers, and
    // may be empty.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

std::uint32_t tickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    // Cast to 32 bits, the count wraps to 0 about every 49.7 days of uptime; CLOCK_BOOTTIME keeps
    // counting while the system is suspended.
    const auto ms = std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
    return std::uint32_t(ms);
}

QString tempFolder()
{
    return withSlash(QDir::tempPath());
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("KVILANT_HOME");
    if (!home.isEmpty())
        return withSlash(QDir(home).absolutePath());
    // Root may write into the folder of an installed program (/usr/bin),
    // which must never fill up with topics: that folder counts as the
    // program's own only elsewhere.
    const QString own = QCoreApplication::applicationDirPath();
    if (QFileInfo(own).isWritable() && !isInstalledProgramFolder(own))
        return withSlash(own);
    return dataFolder();
}

QString dataFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/kvilant2");
    // Runs on every call and its result is not checked, so the path comes back whether or not the
    // folder now exists.
    QDir().mkpath(data);
    return withSlash(data);
}

QString packageDataFolder()
{
    // cleanPath folds ".../bin/../share/kvilant2" into ".../share/kvilant2".
    return withSlash(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                     QStringLiteral("/../share/kvilant2")));
}

QString programName()
{
    return QCoreApplication::applicationName();
}

QString findFileNoCase(const QString& folder, const QString& name)
{
    QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                              QDir::Hidden | QDir::System);
    // When several entries differ from NAME only in case, the first in entryList's order wins.
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    // With no match the folder joined with NAME comes back, though nothing exists there.
    return exact;
}

} // namespace Foundation::Identity
