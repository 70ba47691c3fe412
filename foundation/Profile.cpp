/*
 * Backs ProfileData with a file. Each read loads and parses the whole file. Each single-key write
 * reads it, edits the lines in memory and writes the whole file back through write. Failures
 * surface as Foundation::Error from write and writeString.
 */
#include "Profile.h"

#include "Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Foundation {
namespace {

Error unableToWrite(const QString& path)
{
    return Error(QStringLiteral("Unable to write to %1").arg(path));
}

} // namespace

ProfileData Profile::read() const
{
    QFile file(m_path);
    // A missing or unreadable file parses as empty data, so every read then returns its default.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ProfileData::parse(file.readAll());
}

void Profile::write(const ProfileData& data) const
{
    const QFileInfo info(m_path);
    // An existing file that is not writable fails here, before QSaveFile is made; a missing file
    // passes, and creating it is left to the folder.
    bool ok = !info.exists() || info.isWritable();
    if (ok) {
        QSaveFile file(m_path);
        // The atomic write needs a temporary file in the folder; where the
        // folder refuses one but the file may be written, write it in place.
        file.setDirectWriteFallback(true);
        // Short-circuits: a failed open skips the write, and until commit succeeds the old content
        // stays in place.
        ok = file.open(QIODevice::WriteOnly) && file.write(data.toBytes()) >= 0 && file.commit();
    }
    if (!ok)
        throw unableToWrite(m_path);
}

QString Profile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    return read().readString(section, key, defaultValue);
}

int Profile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    return read().readInteger(section, key, defaultValue);
}

bool Profile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return read().readBool(section, key, defaultValue);
}

QStringList Profile::keys(const QString& section) const
{
    return read().keys(section);
}

bool Profile::hasSection(const QString& section) const
{
    return read().hasSection(section);
}

void Profile::writeString(const QString& section, const QString& key, const QString& value) const
{
    ProfileData data = read();
    // Rejected section or key names throw before the file is touched.
    if (!data.writeString(section, key, value))
        throw unableToWrite(m_path);
    write(data);
}

void Profile::writeInteger(const QString& section, const QString& key, int value) const
{
    writeString(section, key, QString::number(value));
}

void Profile::writeBool(const QString& section, const QString& key, bool value) const
{
    // Stored as "1" or "0"; readBool reads any nonzero integer as true.
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void Profile::eraseSection(const QString& section) const
{
    ProfileData data = read();
    // Writes only when the section existed, so erasing from a missing file does not create it.
    if (data.eraseSection(section))
        write(data);
}

} // namespace Foundation
