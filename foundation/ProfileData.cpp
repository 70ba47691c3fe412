/*
 * Parses INI bytes into a list of lines, each keeping its own line end, edits that list and writes
 * it back. Untouched lines, comments and each line's CR LF or LF therefore survive a write.
 * Lookups are linear and case-insensitive: the first matching section, and within it the first
 * matching key, win. The encoding chosen at parse time, with any leading byte order marks, is
 * reused by toBytes.
 */
#include "ProfileData.h"

#include "Codec.h"

#include <QHash>

#include <algorithm>
#include <cstdint>

namespace Foundation {
namespace {

// Values longer than this are cut on read; writes are not limited.
constexpr qsizetype MaxValueLength = 2047;
const QString CrLf = QStringLiteral("\r\n");
const QByteArray Utf8Bom("\xEF\xBB\xBF");

// The names are views into the line, so that looking through a file copies
// nothing.
std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    // "[Main" without "]" still names section "Main", and "[ A ]" names "A".
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

// Key name of a key line, or nullopt for section, comment and blank lines.
std::optional<QStringView> keyName(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'['))
        return std::nullopt;
    const qsizetype eq = t.indexOf(u'=');
    // A line without "=" is a key named by the whole trimmed line, whose value reads as empty.
    return (eq < 0 ? t : t.left(eq)).trimmed();
}

QString value(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    QString v = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    // Strips one pair of matching quotes: 'x' and "x" give x, while "x' is kept whole.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.left(MaxValueLength);
}

bool breaksTheLine(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar(0);
}

// A name a write can put into a line and find there again as itself.
bool writableName(const QString& name, const QString& forbidden)
{
    // Names with outer blanks are refused because reads trim, so such a key would never be found
    // again as written.
    return !name.isEmpty() && name == name.trimmed() &&
           std::none_of(name.begin(), name.end(),
                        [&](QChar c) { return breaksTheLine(c) || forbidden.contains(c); });
}

} // namespace

std::optional<int> parseInteger(const QString& text)
{
    const QString t = text.trimmed();
    bool parsed = false;
    qlonglong value = 0;
    // Examples: "0x1F" gives 31, "$FF" gives 255, "-5" gives -5.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&parsed, 16);
    else if (t.startsWith(u'$'))
        value = t.mid(1).toLongLong(&parsed, 16);
    else
        value = t.toLongLong(&parsed, 10);
    // Hex values up to 0xFFFFFFFF wrap into 32 bits, as a 32-bit reader would.
    if (!parsed || value < -2147483648LL || value > 0xFFFFFFFFLL)
        return std::nullopt;
    // Example: "0xFFFFFFFF" becomes 4294967295, then -1; decimal "3000000000" becomes -1294967296;
    // "4294967296" is out of range and gives nullopt.
    return int(std::uint32_t(value));
}

ProfileData ProfileData::parse(const QByteArray& bytes)
{
    ProfileData result;
    result.m_utf8 = Codec::looksLikeUtf8(bytes);
    qsizetype marks = 0;
    // Stacked marks are all stripped from the text and kept for writing back.
    while (QByteArrayView(bytes).sliced(marks).startsWith(Utf8Bom))
        marks += Utf8Bom.size();
    result.m_byteOrderMarks = bytes.left(marks);
    const QByteArray body = bytes.sliced(marks);
    // With a mark the body is read as UTF-8 whatever m_utf8 says; without one Codec decides.
    const QString text = marks > 0 ? QString::fromUtf8(body) : Codec::decodeHandWritten(body);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype nl = text.indexOf(u'\n', start);
        Line line;
        // A final line without a newline keeps an empty end, so it is written back without one.
        if (nl < 0) {
            line.text = text.mid(start);
            start = text.size();
        } else {
            line.text = text.mid(start, nl - start);
            line.end = QStringLiteral("\n");
            start = nl + 1;
        }
        // Example: "a=1\r\n" gives text "a=1" and end "\r\n".
        if (line.text.endsWith(u'\r')) {
            line.text.chop(1);
            line.end.prepend(u'\r');
        }
        result.m_lines.push_back(std::move(line));
    }
    return result;
}

QByteArray ProfileData::toBytes() const
{
    QString text;
    for (const Line& line : m_lines)
        text += line.text + line.end;
    if (!m_utf8)
        return Codec::toCp1251(text);
    // The saved marks are written only on the UTF-8 path.
    return m_byteOrderMarks + text.toUtf8();
}

std::optional<std::pair<size_t, size_t>> ProfileData::findSection(const QString& section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines[i].text);
        if (!name || name->compare(section, Qt::CaseInsensitive) != 0)
            continue;
        size_t end = i + 1;
        // A section runs to the next section line or to the end of the file, taking comments and
        // blank lines with it.
        while (end < m_lines.size() && !sectionName(m_lines[end].text))
            ++end;
        return std::pair{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> ProfileData::findKey(const QString& section, const QString& key) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    for (size_t i = range->first + 1; i < range->second; ++i) {
        const auto name = keyName(m_lines[i].text);
        if (name && name->compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

QString ProfileData::readString(const QString& section, const QString& key,
                                const QString& defaultValue) const
{
    const auto line = findKey(section, key);
    return line ? value(m_lines[*line].text) : defaultValue;
}

int ProfileData::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    return parseInteger(readString(section, key, QString())).value_or(defaultValue);
}

bool ProfileData::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList ProfileData::keys(const QString& section) const
{
    QStringList result;
    if (const auto range = findSection(section)) {
        for (size_t i = range->first + 1; i < range->second; ++i) {
            const auto name = keyName(m_lines[i].text);
            if (name && !name->isEmpty())
                result.append(name->toString());
        }
    }
    return result;
}

QList<std::pair<QString, QString>> ProfileData::entries(const QString& section) const
{
    QList<std::pair<QString, QString>> result;
    QHash<QString, QString> firstValues;
    if (const auto range = findSection(section)) {
        for (size_t i = range->first + 1; i < range->second; ++i) {
            const auto name = keyName(m_lines[i].text);
            if (!name || name->isEmpty())
                continue;
            const QString folded = name->toString().toCaseFolded();
            auto first = firstValues.constFind(folded);
            // Each duplicate key is listed, but all with the first occurrence's value, as
            // readString would return.
            if (first == firstValues.cend())
                first = firstValues.insert(folded, value(m_lines[i].text));
            result.append({name->toString(), *first});
        }
    }
    return result;
}

bool ProfileData::hasSection(const QString& section) const
{
    return findSection(section).has_value();
}

bool ProfileData::writeString(const QString& section, const QString& key, const QString& value)
{
    // A key starting with ";" would read back as a comment line.
    if (!writableName(section, QStringLiteral("[]")) || !writableName(key, QStringLiteral("=[]")) ||
        key.startsWith(u';'))
        return false;
    QString oneLine = value;
    // CR, LF and NUL in the value become spaces: "a\r\nb" is stored as "a  b".
    std::replace_if(oneLine.begin(), oneLine.end(), breaksTheLine, u' ');

    // A line that a new line is put after must end with a line feed.
    const auto completeLine = [](Line& line) {
        if (!line.end.endsWith(u'\n'))
            line.end = CrLf;
    };
    if (const auto line = findKey(section, key)) {
        Line& target = m_lines[*line];
        // Keeps the existing key's spelling and line end but drops its spacing: " Name = x"
        // becomes "Name=new".
        target.text = keyName(target.text)->toString() + u'=' + oneLine;
    } else if (const auto range = findSection(section)) {
        // After the section's last non-blank line, so blank separator lines
        // stay in front of the next section.
        size_t at = range->second;
        // Example: lines [S], a=1, blank, blank, [T] give the range (0, 4); at moves back to 2, so
        // the key lands after a=1.
        while (at > range->first + 1 && QStringView(m_lines[at - 1].text).trimmed().isEmpty())
            --at;
        // at - 1 is never below the section's header, which is completed when the section has no
        // non-blank lines.
        completeLine(m_lines[at - 1]);
        m_lines.insert(m_lines.begin() + qsizetype(at), {key + u'=' + oneLine, CrLf});
    } else {
        // A blank line separates a new section from existing content; an empty file gets none.
        if (!m_lines.empty()) {
            completeLine(m_lines.back());
            m_lines.push_back({QString(), CrLf});
        }
        m_lines.push_back({u'[' + section + u']', CrLf});
        m_lines.push_back({key + u'=' + oneLine, CrLf});
    }
    return true;
}

bool ProfileData::eraseSection(const QString& section)
{
    const auto range = findSection(section);
    if (!range)
        return false;
    // Removes the header and every line up to the next section, comments and blanks included.
    m_lines.erase(m_lines.begin() + qsizetype(range->first),
                  m_lines.begin() + qsizetype(range->second));
    return true;
}

} // namespace Foundation
