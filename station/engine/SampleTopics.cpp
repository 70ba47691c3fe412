/*
 * Copies the package's sample topics into an empty program folder on first start. It first checks
 * that the target has no topics and the source has some. Then it walks the samples' tree, making
 * folders and copying the files not already present, and makes each copy writable by its owner. A
 * failure is recorded with its first reason, and the walk goes on so the other files are still
 * copied.
 */
#include "SampleTopics.h"

#include "Topics.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace Station {
namespace {

// Added to each copy's permissions so the user can edit the copies even when the shipped files are
// read-only.
constexpr QFileDevice::Permissions OwnerReadWrite = QFileDevice::ReadOwner |
                                                    QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser;

} // namespace

SampleCopy copySampleTopics(const QString& samplesFolder, const QString& programFolder)
{
    SampleCopy copy;
    if (!listTopics(programFolder).isEmpty()) {
        copy.Result = SampleCopy::Outcome::HadTopics;
        return copy;
    }
    const QDir from(samplesFolder);
    // An empty or missing samples folder, or one with no topics, leaves Result at its default,
    // NothingShipped.
    if (samplesFolder.isEmpty() || !from.exists() || listTopics(samplesFolder).isEmpty())
        return copy;

    const QDir to(programFolder);
    copy.Result = SampleCopy::Outcome::Copied;
    const auto fail = [&](const QString& why) {
        // Only the first failure is kept in Error; later ones still leave the result Failed.
        if (copy.Result != SampleCopy::Outcome::Failed) {
            copy.Result = SampleCopy::Outcome::Failed;
            copy.Error = why;
        }
    };
    if (!QDir().mkpath(programFolder)) {
        fail(QStringLiteral("cannot make the folder %1").arg(programFolder));
        return copy;
    }
    // Links are not followed: the package ships plain files, and a link
    // could lead the copy out of the samples' folder.
    QDirIterator entries(samplesFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.isSymLink())
            continue;
        const QString relative = from.relativeFilePath(entry.filePath());
        const QString target = to.filePath(relative);
        if (entry.isDir()) {
            if (!QDir().mkpath(target))
                fail(QStringLiteral("cannot make the folder %1").arg(target));
            continue;
        }
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // QFile::copy never replaces an existing file, so a file that
        // appeared meanwhile is kept too.
        QFile source(entry.filePath());
        if (!source.copy(target)) {
            fail(QStringLiteral("cannot copy %1 to %2: %3")
                     .arg(entry.filePath(), target, source.errorString()));
            continue;
        }
        QFile::setPermissions(target, QFile::permissions(target) | OwnerReadWrite);
        ++copy.Files;
    }
    return copy;
}

} // namespace Station
