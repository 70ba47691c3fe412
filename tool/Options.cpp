/*
 * Parses a flat list of "--NAME N" pairs against a table of known options, each option bounded by
 * its own maximum.
 */
#include "Options.h"

#include <QTextStream>

#include <algorithm>

namespace Tool {

std::optional<QHash<QString, qint64>>
numberOptions(const QStringList& args, const QList<NumberOption>& options, QTextStream& err)
{
    QHash<QString, qint64> out;
    // Steps by two: each even index must be a known option, and the next index its number. An
    // option given last has no number, so ok stays false and it is refused.
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString& option = args[i];
        const auto known = std::find_if(options.begin(), options.end(), [&](const auto& o) {
            return option == QLatin1String("--") + o.name;
        });
        if (known == options.end()) {
            err << "kv2tool: unknown argument " << option << '\n';
            return std::nullopt;
        }
        bool ok = false;
        const qint64 value = i + 1 < args.size() ? args[i + 1].toLongLong(&ok) : 0;
        if (!ok || value < 0 || value > known->max) {
            err << "kv2tool: " << option << " needs a whole number from 0 to " << known->max
                << '\n';
            return std::nullopt;
        }
        // A repeated option overwrites its earlier value.
        out.insert(known->name, value);
    }
    return out;
}

} // namespace Tool
