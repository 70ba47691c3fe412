#include "Options.h"

#include <QTextStream>

namespace Tool {

std::optional<QHash<QString, qint64>> numberOptions(const QStringList& args,
                                                    const QStringList& names, QTextStream& err)
{
    QHash<QString, qint64> out;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString& option = args[i];
        if (!option.startsWith(QLatin1String("--")) || !names.contains(option.mid(2))) {
            err << "kv2tool: unknown argument " << option << '\n';
            return std::nullopt;
        }
        bool ok = false;
        const qint64 value = i + 1 < args.size() ? args[i + 1].toLongLong(&ok) : 0;
        if (!ok || value < 0) {
            err << "kv2tool: " << option << " needs a whole number\n";
            return std::nullopt;
        }
        out.insert(option.mid(2), value);
    }
    return out;
}

} // namespace Tool
