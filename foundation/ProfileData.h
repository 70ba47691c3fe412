#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace Foundation {

// An integer as profiles write it: decimal, "0x" hex or "$" hex, with an
// optional sign; hex up to 0xFFFFFFFF wraps into 32 bits. Nullopt when the
// text is not one.
std::optional<int> parseInteger(const QString& text);

// The content of a profile (INI) file parsed once from its bytes, with the
// Windows profile rules: section and key names compare without regard to
// case, values are trimmed and lose one pair of enclosing quotes, values are
// read up to 2047 characters. A write changes one line (or adds one) and
// gives every other byte back unchanged.
//
// Bytes that look like UTF-8 (a file a teacher wrote by hand) are read as
// UTF-8 and written back in UTF-8, so that one file never mixes two
// encodings; everything else is code page 1251.
class ProfileData
{
public:
    // No bytes: the content of a missing file.
    ProfileData() = default;
    static ProfileData parse(const QByteArray& bytes);
    QByteArray toBytes() const;

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // Decimal, "0x" hex or "$" hex; anything else gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // Read as an integer: any non-zero number is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // The key names of a section in file order (blank names skipped).
    QStringList keys(const QString& section) const;
    // The keys of a section in file order, each with the value readString
    // gives for it (that of the key's first line); one pass over the section.
    QList<std::pair<QString, QString>> entries(const QString& section) const;
    bool hasSection(const QString& section) const;

    // Sets the key's value, adding the key (and its section) when missing.
    // Line breaks and NULs in the value become blanks, so a value stays on
    // its one line. A section or key name that would not read back as
    // itself from a line of its own (empty, with blanks around it, a line
    // break or NUL, a bracket, a key with "=" or starting with ";") is
    // refused: false, and nothing changes.
    bool writeString(const QString& section, const QString& key, const QString& value);
    // False when there was no such section.
    bool eraseSection(const QString& section);

private:
    struct Line
    {
        QString text; // without the line end
        QString end;  // "\r\n", "\n", "\r" or empty on the last line
    };

    std::optional<std::pair<size_t, size_t>> findSection(const QString& section) const;
    std::optional<size_t> findKey(const QString& section, const QString& key) const;

    std::vector<Line> m_lines;
    bool m_utf8 = false;
    // The byte-order marks the file begins with, kept as they were: some
    // editors add one on every save. The lines start after all of them.
    QByteArray m_byteOrderMarks;
};

} // namespace Foundation
