/*
 * Checks the slot-path helpers and Transport's settings. It covers building and splitting paths of
 * the form \\host\mailslot\name, mapping a slot name to a UDP port above a base read from the
 * environment, and reading broadcast addresses, a host table and a bind address from environment
 * variables. The tests set and unset those variables in this process before calling the functions
 * that read them.
 */
#include <statistics/SlotPath.h>
#include <statistics/Transport.h>

#include <gtest/gtest.h>

using namespace Statistics;

namespace {

TEST(SlotPaths, AreMadeAndStrippedAsPeersWriteThem)
{
    EXPECT_EQ(MakeSlotPath(QStringLiteral("*"), ServerSubName),
              QStringLiteral("\\\\*\\mailslot\\kv2stat\\srvr"));
    EXPECT_EQ(StripHost(QStringLiteral("\\\\.\\mailslot\\kv2stat\\clnt")),
              QStringLiteral("\\mailslot\\kv2stat\\clnt"));
    EXPECT_EQ(StripHost(QStringLiteral("\\\\PC12")), QStringLiteral("PC12"));
    // The host keeps the case it was written in, the "MailSlot" part matches whatever its case,
    // and name is everything after it.
    const auto split = splitSlotPath(QStringLiteral("\\\\pc12\\MailSlot\\kv2stat\\srvr"));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->host, QStringLiteral("pc12"));
    EXPECT_EQ(split->name, QStringLiteral("kv2stat\\srvr"));
    // Refused: an empty string, a bare "\\", an empty host, "pipe" where "mailslot" belongs, a
    // path without its leading "\\", and an empty name.
    for (const char* bad : {"", "\\\\", "\\\\\\mailslot\\x", "\\\\PC\\pipe\\x", "PC\\mailslot\\x",
                            "\\\\PC\\mailslot\\"})
        EXPECT_FALSE(splitSlotPath(QString::fromLatin1(bad))) << bad;
}

TEST(SlotPaths, EachNameHasItsPort)
{
    qputenv("KVILANT_PORT_BASE", "20000");
    EXPECT_EQ(Transport::portFor(QStringLiteral("k2stat")), 20000);
    // Slot names are matched without regard to case.
    EXPECT_EQ(Transport::portFor(QStringLiteral("KV2STAT\\Srvr")), 20001);
    EXPECT_EQ(Transport::portFor(QStringLiteral("kv2stat\\clnt")), 20002);
    // Any other name: base + 100 + CRC-32("other") = 0xD9583520, mod 800 = 640.
    EXPECT_EQ(Transport::portFor(QStringLiteral("Other")), 20000 + 100 + 640);
    qputenv("KVILANT_PORT_BASE", "65000");
    // A base of 65000 is not used, and portFor falls back to DefaultPortBase.
    EXPECT_EQ(Transport::portFor(QStringLiteral("k2stat")), Transport::DefaultPortBase);
    qunsetenv("KVILANT_PORT_BASE");
}

TEST(SlotPaths, SettingsComeFromTheEnvironment)
{
    // Spaces around entries are trimmed, and the entry that is no address is skipped.
    qputenv("KVILANT_BROADCAST", "127.255.255.255, 127.0.0.9,bogus");
    EXPECT_EQ(Transport::broadcastAddresses(),
              QList<QHostAddress>({QHostAddress(QStringLiteral("127.255.255.255")),
                                   QHostAddress(QStringLiteral("127.0.0.9"))}));
    // Entries without '=' or with an unparsable address are skipped, so only the teacher entry
    // survives, and it is found under "TEACHER" although it was written lower-case.
    qputenv("KVILANT_HOSTS", "teacher=127.0.0.5,bad,x=nothing");
    const auto hosts = Transport::knownHosts();
    ASSERT_TRUE(hosts);
    EXPECT_EQ(hosts->size(), 1);
    EXPECT_EQ(hosts->value(QStringLiteral("TEACHER")), QHostAddress(QStringLiteral("127.0.0.5")));
    qunsetenv("KVILANT_HOSTS");
    // With the variable unset, knownHosts gives no table at all rather than an empty one.
    EXPECT_FALSE(Transport::knownHosts());
    qputenv("KVILANT_BIND_ADDRESS", "127.0.0.7");
    EXPECT_EQ(Transport::localAddress(), QHostAddress(QStringLiteral("127.0.0.7")));
    qunsetenv("KVILANT_BIND_ADDRESS");
    // Without KVILANT_BIND_ADDRESS, the local address is the IPv4 loopback.
    EXPECT_EQ(Transport::localAddress(), QHostAddress(QHostAddress::LocalHost));
}

} // namespace
