#pragma once

#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

class QTextStream;

namespace Tool {

// A "--NAME N" option whose N is a whole number from 0 to MAX.
struct NumberOption
{
    QString name;
    qint64 max;
};

// Reads "--NAME N" pairs for the given options. Anything else, and a number
// outside its option's range, is reported on ERR and gives nullopt.
std::optional<QHash<QString, qint64>>
numberOptions(const QStringList& args, const QList<NumberOption>& options, QTextStream& err);

} // namespace Tool
