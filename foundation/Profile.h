#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Foundation {

// A profile (INI) file read and written key by key with the Windows profile
// rules: section and key names compare without regard to case, values are
// trimmed and lose one pair of enclosing quotes, values are read up to 2047
// characters, a write changes one line and keeps every other byte of the
// file, and a missing file is created on write.
//
// Every read opens the file anew, so it sees the file as it is now. Files a
// teacher wrote by hand in UTF-8 are read as UTF-8 (and written back in
// UTF-8, so that one file never mixes two encodings); everything else is
// code page 1251.
class Profile
{
public:
    explicit Profile(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // Decimal, "0x" hex or "$" hex; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Read as an integer: any non-zero number is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // The key names of a section in file order (blank names skipped).
    QStringList keys(const QString& section) const;
    bool hasSection(const QString& section) const;

    // Each write throws Foundation::Error "Unable to write to <file>" when
    // the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value) const;
    void writeInteger(const QString& section, const QString& key, int value) const;
    void writeBool(const QString& section, const QString& key, bool value) const;
    void eraseSection(const QString& section) const;

    // Parses a profile integer; nullopt-like failure is reported through ok.
    static int parseInteger(const QString& text, bool* ok);

private:
    QString m_path;
};

} // namespace Foundation
