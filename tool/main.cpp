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

// Builds a fresh list on each call. Its order is the order of the usage lines and of the search in
// main, so of two commands with one name only the first is ever run.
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
    stream << "  kv2tool [COMMAND] --help | --version\n";
}

void help(const Tool::Command& c, QTextStream& out)
{
    out << "usage: kv2tool " << c.name << ' ' << c.usage << '\n';
    // A summary whose first character is the terminating zero prints no paragraph, only the usage
    // line and the pointer to the manual.
    if (*c.summary)
        out << '\n' << c.summary << '\n';
    out << "\nSee kv2tool(1) for the details and the exit statuses.\n";
}

void version(QTextStream& out)
{
    // KV2_VERSION must expand to a string literal, joined to the literals around it at compile
    // time.
    out << "kv2tool " KV2_VERSION "\n";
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
    // The arguments without the program's own name.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.front() == QStringLiteral("--help")) {
        // With no arguments the usage is an error, written to stderr with status 2; when asked for
        // with --help it goes to stdout with status 0.
        usage(args.isEmpty() ? err : out);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.front() == QStringLiteral("--version")) {
        version(out);
        return 0;
    }
    // Taken off the list, so a command's run gets only the arguments after its name.
    const QString name = args.takeFirst();
    for (const auto& c : commands()) {
        if (name != QLatin1String(c.name))
            continue;
        // Asked anywhere among a command's arguments, as most tools allow,
        // and before anything else: no files are touched, no port is bound.
        if (args.contains(QStringLiteral("--help"))) {
            help(c, out);
            return 0;
        }
        if (args.contains(QStringLiteral("--version"))) {
            version(out);
            return 0;
        }
        // The command's return value becomes the process's exit status.
        return c.run(args, out, err);
    }
    // An unknown name ends like a missing one: the usage on stderr and status 2.
    err << "kv2tool: unknown command " << name << '\n';
    usage(err);
    return 2;
}
