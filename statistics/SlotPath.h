#pragma once

#include <QString>

#include <optional>

namespace Statistics {

inline const QString ServerSubName = QStringLiteral("srvr");
inline const QString ClientSubName = QStringLiteral("clnt");

// "\\HOST\mailslot\kv2stat\SUBNAME". HOST is "." for this computer, "*" for
// every computer on the network, or a computer name.
QString MakeSlotPath(const QString& host, const QString& subName);

// The path without its leading "\\" and host: "\\.\mailslot\kv2stat\clnt"
// becomes "\mailslot\kv2stat\clnt". A path with no backslash after the first
// two characters is left as it is after they are removed.
QString StripHost(const QString& path);

// A mailslot path taken apart: its host and the mailslot name after
// "\mailslot\" ("kv2stat\srvr").
struct SlotPath
{
    QString host;
    QString name;
};
std::optional<SlotPath> splitSlotPath(const QString& path);

} // namespace Statistics
