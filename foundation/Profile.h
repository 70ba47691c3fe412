#pragma once

#include "ProfileData.h"

#include <QString>
#include <QStringList>

namespace Foundation {

// A profile (INI) file read and written key by key, with the rules of
// ProfileData; a missing file reads as empty and is created on write.
//
// Every single-key read opens the file anew, so it sees the file as it is
// now; read() gives one moment's content for many keys at the cost of one
// read of the file.
class Profile
{
public:
    explicit Profile(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    ProfileData read() const;

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    QStringList keys(const QString& section) const;
    bool hasSection(const QString& section) const;

    // Each write throws Foundation::Error "Unable to write to <file>" when
    // the file cannot be written or the section or key name cannot be
    // written as it is (ProfileData::writeString).
    void writeString(const QString& section, const QString& key, const QString& value) const;
    void writeInteger(const QString& section, const QString& key, int value) const;
    void writeBool(const QString& section, const QString& key, bool value) const;
    void eraseSection(const QString& section) const;
    // Writes DATA as the whole file, for several keys changed together;
    // throws like the single-key writes.
    void write(const ProfileData& data) const;

private:
    QString m_path;
};

} // namespace Foundation
