#pragma once

#include <QStringList>

#include <functional>

class QTextStream;

namespace Tool {

// One kv2tool command: the arguments after its name, standard output and
// standard error; returns the exit status. SUMMARY is what "--help" prints
// after the usage line.
struct Command
{
    const char* name;
    const char* usage;
    std::function<int(const QStringList& args, QTextStream& out, QTextStream& err)> run;
    const char* summary = "";
};

} // namespace Tool
