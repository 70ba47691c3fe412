// Compiles a test source into its compressed question file and prints the
// compile log.
#include "CompileCommand.h"

#include <foundation/Codec.h>
#include <foundation/Error.h>
#include <foundation/LineEnds.h>
#include <questions/Compiler.h>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace Tool {
namespace {

// Maps the four names that --level takes, matched exactly as written; any other name gives
// nullopt, which run reports as an unknown level with status 2.
std::optional<Questions::CompressionLevel> parseLevel(const QString& name)
{
    using Questions::CompressionLevel;
    if (name == u"none")
        return CompressionLevel::None;
    if (name == u"fastest")
        return CompressionLevel::Fastest;
    if (name == u"default")
        return CompressionLevel::Default;
    if (name == u"max")
        return CompressionLevel::Max;
    return std::nullopt;
}

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString source;
    QString log;
    // Max is used unless --level names another level.
    Questions::CompressionLevel level = Questions::CompressionLevel::Max;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A --log or --level given as the last argument has no value after it, so it falls through
        // to the last branch and is refused as an unexpected argument.
        if ((arg == u"--log" || arg == u"--level") && i + 1 < args.size()) {
            const QString value = args[++i];
            if (arg == u"--log") {
                log = value;
            } else if (const auto parsed = parseLevel(value)) {
                level = *parsed;
            } else {
                err << "kv2tool compile: unknown level " << value << '\n';
                return 2;
            }
        } else if (source.isEmpty() && !arg.startsWith(u"--")) {
            source = arg;
        } else {
            err << "kv2tool compile: unexpected argument " << arg << '\n';
            return 2;
        }
    }
    if (source.isEmpty()) {
        err << "usage: kv2tool compile " << compileCommand().usage << '\n';
        return 2;
    }
    // The default log replaces the part after the last dot with "log", so "test.txt" gives
    // "test.log" and "a.b.txt" gives "a.b.log"; a source with no suffix gets ".log" appended, so
    // "test" gives "test.log".
    if (log.isEmpty()) {
        const QFileInfo info(source);
        log = info.suffix().isEmpty()
                  ? source + QStringLiteral(".log")
                  : source.left(source.size() - info.suffix().size()) + QStringLiteral("log");
    }
    // A failed compile that throws Foundation::Error exits with status 1, and the log is then not
    // printed.
    try {
        Questions::compileTestSource(source, log, level);
    } catch (const Foundation::Error& e) {
        err << "kv2tool compile: " << e.message() << '\n';
        return 1;
    }
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "kv2tool compile: cannot read the log " << log << '\n';
        return 1;
    }
    // The log is decoded from CP866, and its line ends are turned to LF before it is printed.
    out << Foundation::toLf(Foundation::Codec::fromCp866(file.readAll()));
    return 0;
}

} // namespace

Command compileCommand()
{
    return {"compile", "SOURCE [--log LOG] [--level none|fastest|default|max]", run,
            "Compiles a test source into the compressed question file beside it and\n"
            "writes the compile log (SOURCE with .log unless --log names it), at the\n"
            "maximum level unless --level says otherwise; prints the log."};
}

} // namespace Tool
