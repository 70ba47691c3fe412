#include "SessionFixture.h"
#include "TestUtil.h"
#include "statistics/Loopback.h"

#include <station/engine/LiveReporter.h>
#include <statistics/Scorehaller.h>
#include <statistics/SlotPath.h>
#include <statistics/StatMessages.h>

#include <gtest/gtest.h>

using namespace Station;
using Loopback::waitUntil;
using TestUtil::u8;

namespace {

// The endpoint is made when the work starts and lives on with the reporter
// after the work ended: the server's id reaches it, and a teacher's text
// message is shown through the display set before the start.
TEST(LiveReporterTest, EndpointFromTheStartShowsWhatTheServerSends)
{
    Loopback::useOwnPorts();
    Statistics::registerStatisticsClasses();
    Statistics::TScorehaller server;
    SessionHarness h(2);
    LiveReporter reporter(h.session, QStringLiteral("."));
    Loopback::RecordingDisplay display;
    reporter.setDisplay(&display);
    h.session.prepare(1);
    EXPECT_EQ(reporter.endpoint(), nullptr);

    h.session.StartWork();
    ASSERT_NE(reporter.endpoint(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return reporter.endpoint()->SessionId() != 0; }));
    h.session.BreakOff();
    ASSERT_TRUE(waitUntil([&] { return reporter.endpoint()->SessionId() == 0; }));
    ASSERT_EQ(server.Sessions().size(), 1u);

    auto message = std::make_unique<Statistics::TSMTextMessage>();
    message->MessageText = u8("Работаем дальше");
    server.Send(
        Statistics::MakeSlotPath(QLatin1String(Loopback::ComputerName), Statistics::ClientSubName),
        std::move(message));
    ASSERT_TRUE(waitUntil([&] { return !display.shown.isEmpty(); }));
    EXPECT_EQ(display.shown,
              QStringList{u8("Сообщение от \\\\TESTPC\\mailslot\\kv2stat\\srvr|Работаем дальше")});
}

} // namespace
