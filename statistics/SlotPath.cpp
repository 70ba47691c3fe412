/*
 * Builds and takes apart mailslot paths as plain strings; host and names are not checked.
 */
#include "SlotPath.h"

namespace Statistics {

QString MakeSlotPath(const QString& host, const QString& subName)
{
    return QStringLiteral("\\\\") + host + QStringLiteral("\\mailslot\\kv2stat\\") + subName;
}

QString StripHost(const QString& path)
{
    // The first two characters are dropped, whatever they are.
    const QString rest = path.mid(2);
    const qsizetype slash = rest.indexOf(u'\\');
    return slash < 0 ? rest : rest.mid(slash);
}

std::optional<SlotPath> splitSlotPath(const QString& path)
{
    static const QString Prefix = QStringLiteral("\\\\");
    static const QString Middle = QStringLiteral("\\mailslot\\");
    if (!path.startsWith(Prefix))
        return std::nullopt;
    // A missing or empty host, as in "\\\mailslot\x", fails. "\mailslot\" is matched without
    // regard to case.
    const qsizetype slash = path.indexOf(u'\\', Prefix.size());
    if (slash <= Prefix.size() ||
        !QStringView(path).mid(slash, Middle.size()).startsWith(Middle, Qt::CaseInsensitive))
        return std::nullopt;
    SlotPath out{path.mid(Prefix.size(), slash - Prefix.size()), path.mid(slash + Middle.size())};
    // "\\.\mailslot\" fails here: its name is empty.
    if (out.name.isEmpty())
        return std::nullopt;
    return out;
}

} // namespace Statistics
