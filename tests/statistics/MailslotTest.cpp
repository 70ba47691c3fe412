/*
 * Exercises the mailslot component and its messages. It checks how TMailslotMsg packs four texts
 * into bytes and reads them back, even from damaged bytes. It checks how TMailslot opens, closes,
 * reads arrivals on its own, caps what it keeps and reports failures. Each socket test first calls
 * Loopback::useOwnPorts so parallel cases never share ports, then writes with the static
 * TMailslot::WriteMessage to this computer (".") and polls with waitUntil until the slot has taken
 * the messages. Kept plus dropped counts are how the tests know a delivery is complete.
 */
#include "Loopback.h"
#include "TestUtil.h"

#include <foundation/DateTime.h>
#include <statistics/Mailslot.h>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace Statistics;
using Loopback::waitUntil;
using TestUtil::bytes;
using TestUtil::u8;

namespace {

using Texts = std::array<QString, 4>;

// The one mailslot name most tests open; each test's own port range keeps two tests from colliding
// on it.
const QString GuardName = QStringLiteral("k2stat");

// The message of the EMailslotException that ACTION raises; empty when it
// raises none.
QString failureOf(const std::function<void()>& action)
{
    // Only EMailslotException is caught; any other exception leaves the helper and fails the test.
    try {
        action();
    } catch (const EMailslotException& e) {
        return e.message();
    }
    return {};
}

// Wraps raw bytes in a message so tests can send bytes SetStrings would never produce, such as
// empty or oversized data.
TMailslotMsg messageOf(const QByteArray& data)
{
    TMailslotMsg message;
    message.Data = data;
    return message;
}

// Writes DATA COUNT times to the guard mailslot of this computer and reads
// until SLOT has taken all of them, kept or dropped: few enough at a time
// that the socket's buffer never overflows.
void deliver(TMailslot& slot, const QByteArray& data, int count)
{
    // Dropped messages count too, so the wait ends even when the slot refuses every one of these;
    // the baseline lets repeated calls on one slot add up.
    const qsizetype before = slot.Messages().size() + qsizetype(slot.dropped());
    for (int i = 0; i < count; ++i)
        TMailslot::WriteMessage(messageOf(data), QStringLiteral("."), GuardName);
    // ReadAll is called inside the wait, so delivery does not rest on the slot's own timer; after
    // waitUntil's default 5000 ms the assertion fails.
    ASSERT_TRUE(waitUntil([&] {
        slot.ReadAll();
        return slot.Messages().size() + qsizetype(slot.dropped()) == before + count;
    }));
}

struct PackCase
{
    const char* name;
    Texts texts;
    QByteArray data;
    // What GetStrings gives back from DATA.
    Texts unpacked;
};

class Packing : public ::testing::TestWithParam<PackCase>
{
};

TEST_P(Packing, SetStringsWritesCodePage866TextsEachEndedByZero)
{
    const PackCase& c = GetParam();
    TMailslotMsg message;
    // The expected bytes check both the code page conversion and the zero after each text, empty
    // ones included.
    message.SetStrings(c.texts[0], c.texts[1], c.texts[2], c.texts[3]);
    EXPECT_EQ(message.Data, c.data);
    EXPECT_EQ(message.Size(), c.data.size());
    // The unpacked texts differ from the input only in the Lossy case, where conversion cannot be
    // reversed.
    EXPECT_EQ(message.GetStrings(), c.unpacked);
}

const Texts Russian{u8("Привет"), QString(), QStringLiteral("abc"), u8("Ёж")};

// Each empty text still leaves its zero, so four empty texts make four bytes.
INSTANTIATE_TEST_SUITE_P(
    MailslotMsg, Packing,
    ::testing::Values(
        PackCase{"Empty", {}, bytes({0, 0, 0, 0}), {}},
        PackCase{"Russian", Russian,
                 bytes({0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, 0, 0, 'a', 'b', 'c', 0, 0xF0, 0xA6, 0}),
                 Russian},
        // A character code page 866 lacks becomes "?"; a zero character ends
        // its text, as the reader would end it there.
        PackCase{"Lossy",
                 {u8("€5"), QString::fromUtf16(u"a\0b", 3), u8("№"), QStringLiteral("x")},
                 bytes({'?', '5', 0, 'a', 0, 0xFC, 0, 'x', 0}),
                 {QStringLiteral("?5"), QStringLiteral("a"), u8("№"), QStringLiteral("x")}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamagedCase
{
    const char* name;
    QByteArray data;
    Texts texts;
};

class DamagedBytes : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(DamagedBytes, GetStringsGivesFourTextsWithinTheBytes)
{
    // GetStrings must stay within the bytes it is given: a missing terminator ends a text at the
    // end of the data, missing texts come back empty, and anything after the fourth zero is
    // ignored.
    EXPECT_EQ(messageOf(GetParam().data).GetStrings(), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(
    MailslotMsg, DamagedBytes,
    ::testing::Values(
        DamagedCase{"NoBytes", {}, {}}, DamagedCase{"OneZero", bytes({0}), {}},
        DamagedCase{"NoTerminator", bytes({'A', 'B'}), {QStringLiteral("AB")}},
        DamagedCase{"LastTextUnterminated", bytes({'A', 0, 0x8F}), {QStringLiteral("A"), u8("П")}},
        DamagedCase{
            "FifthTextIgnored",
            bytes({'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0}),
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        DamagedCase{"TextAfterFourZeros", bytes({0, 0, 0, 0, 'A', 0}), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mailslot, SecondOpenOfTheSameNameFailsAndTheFirstKeepsReading)
{
    Loopback::useOwnPorts();
    TMailslot first;
    first.SetMailslotName(GuardName);
    first.SetActive(true);

    TMailslot second;
    second.SetMailslotName(GuardName);
    int opened = 0;
    QObject::connect(&second, &TMailslot::OnOpen, [&] { ++opened; });
    // A second open of a bound name throws with the full mailslot path and the socket's reason,
    // and must neither emit OnOpen nor turn Active on.
    EXPECT_EQ(failureOf([&] { second.SetActive(true); }),
              QStringLiteral("Cannot create mailslot \\\\.\\mailslot\\k2stat\r\n"
                             "Error: The bound address is already in use"));
    EXPECT_FALSE(second.Active());
    EXPECT_EQ(opened, 0);

    // The failed open must leave the first component's socket untouched, so the write still
    // reaches it and not the second.
    TMailslot::WriteMessage(messageOf("still here"), QStringLiteral("."), GuardName);
    ASSERT_TRUE(waitUntil([&] { return first.Messages().size() == 1; }));
    EXPECT_EQ(first.Messages()[0].Data, QByteArray("still here"));
    EXPECT_TRUE(second.Messages().isEmpty());
}

TEST(Mailslot, ArrivalsAreReadOnTheirOwnKeptInOrderAndAnnounced)
{
    Loopback::useOwnPorts();
    TMailslot slot;
    slot.SetMailslotName(GuardName);
    int announced = 0;
    QObject::connect(&slot, &TMailslot::OnMessage, [&] { ++announced; });
    slot.SetActive(true);

    // The clock is read before the writes and after the wait, so each message's Received stamp
    // must fall between the two.
    const double before = Foundation::DateTime::now();
    TMailslotMsg texts;
    texts.SetStrings(Russian[0], Russian[1], Russian[2], Russian[3]);
    // An empty message is among the three to show that zero-length data is kept, not skipped.
    for (const QByteArray& data : {texts.Data, QByteArray(), QByteArray("third")})
        TMailslot::WriteMessage(messageOf(data), QStringLiteral("."), GuardName);
    // Nothing here reads: the component's own checks must.
    ASSERT_TRUE(waitUntil([&] { return slot.Messages().size() == 3; }));
    const double after = Foundation::DateTime::now();

    const QList<TMailslotMsg>& kept = slot.Messages();
    EXPECT_EQ(kept[0].GetStrings(), Russian);
    EXPECT_EQ(kept[1].Size(), 0);
    EXPECT_EQ(kept[2].Data, QByteArray("third"));
    for (const TMailslotMsg& message : kept) {
        EXPECT_GE(message.Received, before);
        EXPECT_LE(message.Received, after);
    }
    // The test accepts any count from one up, so arrivals need not be announced one by one.
    EXPECT_GE(announced, 1);
    // With every arrival read into Messages, nothing waits unread: a count of zero and a next size
    // of -1.
    EXPECT_EQ(slot.MessageCount(), 0);
    EXPECT_EQ(slot.NextSize(), -1);
    EXPECT_EQ(slot.dropped(), 0u);
}

TEST(Mailslot, OpensClosesAndReopens)
{
    Loopback::useOwnPorts();
    QStringList events;
    {
        TMailslot slot;
        slot.SetMailslotName(GuardName);
        QObject::connect(&slot, &TMailslot::OnOpen, [&] { events.append(QStringLiteral("open")); });
        QObject::connect(&slot, &TMailslot::OnClose,
                         [&] { events.append(QStringLiteral("close")); });
        // Closing a closed slot and opening an open one must emit nothing, so only one open event
        // appears.
        slot.SetActive(false);
        slot.SetActive(true);
        slot.SetActive(true);
        EXPECT_EQ(events, QStringList({QStringLiteral("open")}));

        deliver(slot, "one", 1);
        slot.SetActive(false);
        EXPECT_FALSE(slot.Active());
        // Closed, the name is free for another component.
        {
            TMailslot other;
            other.SetMailslotName(GuardName);
            // This open throws, as in the duplicate-open test, unless closing released the name.
            other.SetActive(true);
        }
        // Open is another way back to active; the second delivery shows the slot reads again.
        slot.Open();
        deliver(slot, "two", 1);
        // A new name while open moves the mailslot and frees the old name.
        slot.SetMailslotName(QStringLiteral("elsewhere"));
        // Renaming an open slot keeps it active; the open of other below succeeds only if the old
        // name was freed.
        EXPECT_TRUE(slot.Active());
        TMailslot other;
        other.SetMailslotName(GuardName);
        other.SetActive(true);
        // Messages stay through closing and reopening.
        ASSERT_EQ(slot.Messages().size(), 2);
        EXPECT_EQ(slot.Messages()[1].Data, QByteArray("two"));
        // Cleared so the check after the block sees only what destruction emits.
        events.clear();
    }
    // Destruction closes, as does destroying a component never opened.
    EXPECT_EQ(events, QStringList({QStringLiteral("close")}));
    auto never = std::make_unique<TMailslot>();
    int closed = 0;
    QObject::connect(never.get(), &TMailslot::OnClose, [&] { ++closed; });
    // A component never opened still emits exactly one OnClose when destroyed.
    never.reset();
    EXPECT_EQ(closed, 1);
}

TEST(Mailslot, KeepsAtMostMaxMessages)
{
    Loopback::useOwnPorts();
    TMailslot slot;
    slot.SetMailslotName(GuardName);
    slot.SetActive(true);
    // Holds only if MaxMessages is a multiple of 50: the batches then fill the slot exactly, and
    // the last five are all dropped.
    for (int batch = 0; batch < TMailslot::MaxMessages / 50; ++batch)
        deliver(slot, "x", 50);
    deliver(slot, "x", 5);
    EXPECT_EQ(slot.Messages().size(), TMailslot::MaxMessages);
    EXPECT_EQ(slot.dropped(), 5u);
}

TEST(Mailslot, KeepsAtMostMaxBytesAndDropsWhatExceedsMaxSize)
{
    Loopback::useOwnPorts();
    TMailslot slot;
    slot.SetMailslotName(GuardName);
    slot.SetActive(true);
    // 65507 is the largest payload of one IPv4 UDP datagram; the write of 65508 bytes further down
    // fails.
    const QByteArray largest(65507, 'L');
    // fit such messages stay within MaxBytes, so the (fit+1)th delivery must be dropped, leaving
    // exactly fit kept.
    const qsizetype fit = TMailslot::MaxBytes / largest.size();
    for (qsizetype i = 0; i < fit + 1; ++i)
        deliver(slot, largest, 1);
    EXPECT_EQ(slot.Messages().size(), fit);
    EXPECT_EQ(slot.dropped(), 1u);
    // What is left of the bytes still takes a message of exactly that size.
    const qsizetype left = TMailslot::MaxBytes - fit * largest.size();
    // One byte over the remaining room is dropped, while exactly the remaining room is kept, so
    // the byte cap is inclusive.
    deliver(slot, QByteArray(left + 1, 'y'), 1);
    deliver(slot, QByteArray(left, 'z'), 1);
    EXPECT_EQ(slot.Messages().size(), fit + 1);
    EXPECT_EQ(slot.dropped(), 2u);

    TMailslot small;
    small.SetMailslotName(QStringLiteral("small"));
    // SetMaxSize caps a single message apart from the totals: the 10-byte message is kept, the
    // 11-byte one dropped.
    small.SetMaxSize(10);
    small.SetActive(true);
    for (const QByteArray& data : {QByteArray(10, 'a'), QByteArray(11, 'b')})
        TMailslot::WriteMessage(messageOf(data), QStringLiteral("."), QStringLiteral("small"));
    ASSERT_TRUE(waitUntil([&] { return small.Messages().size() + small.dropped() == 2; }));
    ASSERT_EQ(small.Messages().size(), 1);
    EXPECT_EQ(small.Messages()[0].Size(), 10);
}

TEST(Mailslot, FailedReadsAndWritesSayWhereAndWhy)
{
    Loopback::useOwnPorts();
    TMailslot slot;
    slot.SetMailslotName(GuardName);
    // A message made with size 3 holds three zero bytes; reading on an inactive slot leaves them
    // as they were and throws nothing.
    TMailslotMsg message(3);
    slot.ReadMessage(message);
    EXPECT_EQ(message.Data, QByteArray(3, '\0'));

    slot.SetActive(true);
    // Active but with nothing waiting, a read fails and names the mailslot by its short name, not
    // by the full path that opening and writing give.
    EXPECT_TRUE(failureOf([&] {
                    slot.ReadMessage(message);
                }).startsWith(QStringLiteral("Cannot read from mailslot k2stat\r\nError: ")));

    // A message smaller than the one waiting takes its first bytes; the rest
    // is lost with it.
    TMailslot::WriteMessage(messageOf("abcde"), QStringLiteral("."), GuardName);
    // A 5000 ms timeout lets the read wait for the write just made.
    slot.SetTimeOut(5000);
    slot.ReadMessage(message);
    EXPECT_EQ(message.Data, QByteArray("abc"));
    // The two bytes that did not fit are not left waiting as another message.
    EXPECT_EQ(slot.MessageCount(), 0);

    // NOWHERE is not among the names in KVILANT_HOSTS that useOwnPorts sets, so the name cannot be
    // resolved.
    EXPECT_EQ(failureOf([] {
                  TMailslot::WriteMessage(messageOf("x"), QStringLiteral("NOWHERE"), GuardName);
              }),
              QStringLiteral("Cannot write to mailslot \\\\NOWHERE\\mailslot\\k2stat\r\n"
                             "Error: The computer NOWHERE is unknown"));
    EXPECT_TRUE(
        failureOf([] {
            // One byte more than the largest message the size test delivers; only the error's
            // prefix is fixed, and the reason after it is not checked.
            TMailslot::WriteMessage(messageOf(QByteArray(65508, 'x')), QStringLiteral("."),
                                    GuardName);
        })
            .startsWith(QStringLiteral("Cannot write to mailslot \\\\.\\mailslot\\k2stat\r\n"
                                       "Error: ")));
}

} // namespace
