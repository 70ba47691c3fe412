#pragma once

#include <QHash>
#include <QStringList>

#include <optional>

class QTextStream;

namespace Tool {

// Reads "--NAME N" pairs for the given names (N a whole number of 0 or more).
// Anything else is reported on ERR and gives nullopt.
std::optional<QHash<QString, qint64>> numberOptions(const QStringList& args,
                                                    const QStringList& names, QTextStream& err);

} // namespace Tool
