#include "Profile.h"

#include "Codec.h"
#include "Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace Foundation {
namespace {

constexpr qsizetype MaxValueLength = 2047;

// The file as lines, each with its own line end kept, so that a write can
// change one line and give every other byte back unchanged.
struct ProfileText
{
    struct Line
    {
        QString text; // without the line end
        QString end;  // "\r\n", "\n", "\r" or empty on the last line
    };

    std::vector<Line> lines;
    bool utf8 = false;
    bool bom = false;

    static ProfileText load(const QString& path)
    {
        ProfileText result;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return result;
        const QByteArray bytes = file.readAll();
        result.utf8 = Codec::looksLikeUtf8(bytes);
        result.bom = bytes.startsWith("\xEF\xBB\xBF");
        const QString text = Codec::decodeHandWritten(bytes);
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype nl = text.indexOf(u'\n', start);
            Line line;
            if (nl < 0) {
                line.text = text.mid(start);
                start = text.size();
            } else {
                line.text = text.mid(start, nl - start);
                line.end = QStringLiteral("\n");
                start = nl + 1;
            }
            if (line.text.endsWith(u'\r')) {
                line.text.chop(1);
                line.end.prepend(u'\r');
            }
            result.lines.push_back(std::move(line));
        }
        return result;
    }

    QByteArray encode() const
    {
        QString text;
        for (const Line& line : lines)
            text += line.text + line.end;
        if (!utf8)
            return Codec::toCp1251(text);
        return (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    }

    static std::optional<QString> sectionName(const QString& line)
    {
        const QString t = line.trimmed();
        if (!t.startsWith(u'['))
            return std::nullopt;
        const qsizetype close = t.indexOf(u']');
        return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    }

    // Key name of a key line, or nullopt for section, comment and blank lines.
    static std::optional<QString> keyName(const QString& line)
    {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'['))
            return std::nullopt;
        const qsizetype eq = t.indexOf(u'=');
        return (eq < 0 ? t : t.left(eq)).trimmed();
    }

    static QString value(const QString& line)
    {
        const qsizetype eq = line.indexOf(u'=');
        QString v = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        return v.left(MaxValueLength);
    }

    // Index of the first header of the section, and the end of its lines.
    std::optional<std::pair<size_t, size_t>> findSection(const QString& section) const
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto name = sectionName(lines[i].text);
            if (!name || name->compare(section, Qt::CaseInsensitive) != 0)
                continue;
            size_t end = i + 1;
            while (end < lines.size() && !sectionName(lines[end].text))
                ++end;
            return std::pair{i, end};
        }
        return std::nullopt;
    }

    std::optional<size_t> findKey(const QString& section, const QString& key) const
    {
        const auto range = findSection(section);
        if (!range)
            return std::nullopt;
        for (size_t i = range->first + 1; i < range->second; ++i) {
            const auto name = keyName(lines[i].text);
            if (name && name->compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return std::nullopt;
    }
};

const QString CrLf = QStringLiteral("\r\n");

// A line that a new line is put after must end with a line feed.
void completeLine(ProfileText::Line& line)
{
    if (!line.end.endsWith(u'\n'))
        line.end = CrLf;
}

void save(const QString& path, const ProfileText& text)
{
    const QFileInfo info(path);
    bool ok = !info.exists() || info.isWritable();
    if (ok) {
        QSaveFile file(path);
        ok = file.open(QIODevice::WriteOnly) && file.write(text.encode()) >= 0 && file.commit();
    }
    if (!ok)
        throw Error(QStringLiteral("Unable to write to %1").arg(path));
}

} // namespace

int Profile::parseInteger(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    bool parsed = false;
    qlonglong value = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&parsed, 16);
    else if (t.startsWith(u'$'))
        value = t.mid(1).toLongLong(&parsed, 16);
    else
        value = t.toLongLong(&parsed, 10);
    // Hex values up to 0xFFFFFFFF wrap into 32 bits, as a 32-bit reader would.
    parsed = parsed && value >= -2147483648LL && value <= 0xFFFFFFFFLL;
    if (ok)
        *ok = parsed;
    return parsed ? int(std::uint32_t(value)) : 0;
}

QString Profile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    const ProfileText text = ProfileText::load(m_path);
    const auto line = text.findKey(section, key);
    return line ? ProfileText::value(text.lines[*line].text) : defaultValue;
}

int Profile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    const int value = parseInteger(readString(section, key, QString()), &ok);
    return ok ? value : defaultValue;
}

bool Profile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList Profile::keys(const QString& section) const
{
    const ProfileText text = ProfileText::load(m_path);
    QStringList result;
    if (const auto range = text.findSection(section)) {
        for (size_t i = range->first + 1; i < range->second; ++i) {
            const auto name = ProfileText::keyName(text.lines[i].text);
            if (name && !name->isEmpty())
                result.append(*name);
        }
    }
    return result;
}

bool Profile::hasSection(const QString& section) const
{
    return ProfileText::load(m_path).findSection(section).has_value();
}

void Profile::writeString(const QString& section, const QString& key, const QString& value) const
{
    ProfileText text = ProfileText::load(m_path);
    if (const auto line = text.findKey(section, key)) {
        auto& target = text.lines[*line];
        target.text = *ProfileText::keyName(target.text) + u'=' + value;
    } else if (const auto range = text.findSection(section)) {
        // After the section's last non-blank line, so blank separator lines
        // stay in front of the next section.
        size_t at = range->second;
        while (at > range->first + 1 && text.lines[at - 1].text.trimmed().isEmpty())
            --at;
        completeLine(text.lines[at - 1]);
        text.lines.insert(text.lines.begin() + qsizetype(at), {key + u'=' + value, CrLf});
    } else {
        if (!text.lines.empty()) {
            completeLine(text.lines.back());
            text.lines.push_back({QString(), CrLf});
        }
        text.lines.push_back({u'[' + section + u']', CrLf});
        text.lines.push_back({key + u'=' + value, CrLf});
    }
    save(m_path, text);
}

void Profile::writeInteger(const QString& section, const QString& key, int value) const
{
    writeString(section, key, QString::number(value));
}

void Profile::writeBool(const QString& section, const QString& key, bool value) const
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void Profile::eraseSection(const QString& section) const
{
    ProfileText text = ProfileText::load(m_path);
    const auto range = text.findSection(section);
    if (!range)
        return;
    text.lines.erase(text.lines.begin() + qsizetype(range->first),
                     text.lines.begin() + qsizetype(range->second));
    save(m_path, text);
}

} // namespace Foundation
