// kv2tool: the command-line companion for teachers and admins. Each command
// lives in its own file; this one only dispatches.
#include "AnalyseCommand.h"
#include "Commands.h"
#include "CompileCommand.h"
#include "DumpCommand.h"
#include "FindServersCommand.h"
#include "JournalCommand.h"
#include "MessageCommand.h"
#include "PlayCommand.h"
#include "ServeCommand.h"

#include <questions/pictures/Pictures.h>

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

std::vector<Tool::Command> commands()
{
    // clang-format off
    return {
        Tool::compileCommand(),
        Tool::dumpCommand(),
        Tool::playCommand(),
        Tool::serveCommand(),
        Tool::findServersCommand(),
        Tool::messageCommand(),
        Tool::journalCommand(),
        Tool::analyseCommand(),
    };
    // clang-format on
}

void usage(QTextStream& stream)
{
    stream << "usage: kv2tool COMMAND [ARGUMENTS]\n";
    for (const auto& c : commands())
        stream << "  kv2tool " << c.name << ' ' << c.usage << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Pictures::registerPictureClasses();
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.front() == QStringLiteral("--help")) {
        usage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const auto& c : commands()) {
        if (name == QLatin1String(c.name))
            return c.run(args, out, err);
    }
    err << "kv2tool: unknown command " << name << '\n';
    usage(err);
    return 2;
}
