#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    bool finished = false;
    int status = -1;
    QString out;
    QString err;
};

ToolRun kv2tool(const QStringList& args)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KVILANT_PORT_BASE"), QStringLiteral("19720"));
    env.insert(QStringLiteral("KVILANT_BROADCAST"), QStringLiteral("127.255.255.255"));
    env.insert(QStringLiteral("KVILANT_HOSTS"), QStringLiteral("LOCALHOST=127.0.0.1"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(KV2TOOL), args);
    ToolRun run;
    run.finished = tool.waitForFinished(10000);
    if (!run.finished) {
        tool.kill();
        tool.waitForFinished();
    }
    run.status = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// The commands as the tool's own list names them, so a new command is
// held to the same rules without a change here.
QStringList commandNames()
{
    const ToolRun run = kv2tool({QStringLiteral("--help")});
    QStringList names;
    static const QRegularExpression line(QStringLiteral("^  kv2tool ([a-z-]+) "),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(run.out); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

const QString Version = QStringLiteral("kv2tool " KV2_VERSION "\n");

TEST(Kv2toolHelp, ToolAnswersHelpAndVersion)
{
    const ToolRun help = kv2tool({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: kv2tool COMMAND")));
    const ToolRun version = kv2tool({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, Version);
    // Without a command the usage is an error.
    const ToolRun none = kv2tool({});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.startsWith(QStringLiteral("usage: kv2tool COMMAND")));
}

// Every command answers --help and --version wherever they stand among its
// arguments, before it reads, writes or binds anything: even arguments it
// would refuse, or a server that would run for an hour, give the answer at
// once with status 0.
TEST(Kv2toolHelp, EveryCommandAnswersHelpAndVersionFirst)
{
    const QStringList names = commandNames();
    for (const char* known : {"compile", "dump", "play", "serve", "find-servers", "message"})
        EXPECT_TRUE(names.contains(QLatin1String(known))) << known;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QStringList refused{QStringLiteral("/nonexistent/X.QST"), QStringLiteral("--seconds"),
                                  QStringLiteral("3600")};
        const ToolRun help =
            kv2tool(QStringList{name} + refused + QStringList{QStringLiteral("--help")});
        ASSERT_TRUE(help.finished);
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: kv2tool %1 ").arg(name)))
            << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QStringLiteral("kv2tool(1)")));
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

        const ToolRun version = kv2tool({name, QStringLiteral("--version")});
        ASSERT_TRUE(version.finished);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, Version);
        EXPECT_TRUE(version.err.isEmpty()) << version.err.toStdString();
    }
}

} // namespace
