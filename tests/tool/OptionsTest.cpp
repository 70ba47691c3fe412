/*
 * Runs kv2tool as a child process once for each case, each with one option value past what its
 * command accepts. Each case must end with a nonzero status, print nothing on standard output, and
 * name the range or the bad value on standard error.
 */
#include <QProcess>

#include <ostream>

#include <gtest/gtest.h>

namespace {

struct OutOfRange
{
    const char* name;
    QStringList args;
    const char* message; // what standard error must say
};

// Gives gtest the case's name to print wherever the parameter is shown.
void PrintTo(const OutOfRange& c, std::ostream* os)
{
    *os << c.name;
}

class OptionValues : public ::testing::TestWithParam<OutOfRange>
{
};

// A value beyond what the command can use is refused before anything starts:
// no timer that overflows, no server that never stops.
TEST_P(OptionValues, OutOfRangeIsRefusedWithItsRange)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Moves the port base to 19700 and the broadcast address and host list to loopback addresses,
    // so a value wrongly accepted starts nothing off this machine.
    env.insert(QStringLiteral("KVILANT_PORT_BASE"), QStringLiteral("19700"));
    env.insert(QStringLiteral("KVILANT_BROADCAST"), QStringLiteral("127.255.255.255"));
    env.insert(QStringLiteral("KVILANT_HOSTS"), QStringLiteral("LOCALHOST=127.0.0.1"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(KV2TOOL), GetParam().args);
    // Ten seconds is the bound for a refusal. A process still running is killed and reaped before
    // the assertion fails, so it does not outlive the test.
    const bool finished = tool.waitForFinished(10000);
    if (!finished) {
        tool.kill();
        tool.waitForFinished();
    }
    ASSERT_TRUE(finished) << "still running";
    EXPECT_NE(tool.exitCode(), 0);
    EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_TRUE(err.contains(QString::fromUtf8(GetParam().message))) << err.toStdString();
}

QStringList play(const char* seed)
{
    // The folder, pupil and topic fill what play requires, so the seed is the only fault in these
    // cases.
    return {QStringLiteral("play"),   QStringLiteral("."),        QStringLiteral("--pupil"),
            QStringLiteral("A"),      QStringLiteral("--topics"), QStringLiteral("MATH.QST"),
            QStringLiteral("--seed"), QString::fromLatin1(seed)};
}

// 2147483648 is one past 2147483647, the largest signed 32-bit value, and 4294967296 is one past
// the largest unsigned one.
INSTANTIATE_TEST_SUITE_P(
    Kv2tool, OptionValues,
    ::testing::Values(OutOfRange{"ServeSecondsPastTheTimer",
                                 {QStringLiteral("serve"), QStringLiteral("--seconds"),
                                  QStringLiteral("2147484")},
                                 "--seconds needs a whole number from 0 to 2000000"},
                      OutOfRange{"ServeCount",
                                 {QStringLiteral("serve"), QStringLiteral("--count"),
                                  QStringLiteral("2147483648")},
                                 "--count needs a whole number from 0 to 2147483647"},
                      OutOfRange{"ServeNegativeSeconds",
                                 {QStringLiteral("serve"), QStringLiteral("--seconds"),
                                  QStringLiteral("-1")},
                                 "--seconds needs a whole number from 0 to 2000000"},
                      OutOfRange{"FindServersWait",
                                 {QStringLiteral("find-servers"), QStringLiteral("--wait"),
                                  QStringLiteral("3600001")},
                                 "--wait needs a whole number from 0 to 3600000"},
                      OutOfRange{"PlayNegativeSeed", play("-1"), "bad seed -1"},
                      OutOfRange{"PlaySeedPast32Bits", play("4294967296"), "bad seed 4294967296"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
