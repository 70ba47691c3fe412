/*
 * Pins the byte layout of statistics message records and of the datagrams that carry them, and
 * checks that bad input is refused with a reason. Records are written with SaveToStream and read
 * back through readMessage, which needs the message classes registered. For this, each suite that
 * reads calls registerStatisticsClasses once in SetUpTestSuite. A record starts with the 4-byte
 * length and text of its class name, a 4-byte session id and the length-prefixed sender, with the
 * message's own fields after. The datagram checks cover the 12-byte header, the zlib body and the
 * cap on how far a body may inflate.
 */
#include "TestUtil.h"

#include <foundation/ClassRegistry.h>
#include <foundation/Error.h>
#include <statistics/Datagram.h>
#include <statistics/StatMessages.h>

#include <zlib.h>

#include <gtest/gtest.h>

using namespace Statistics;
using Foundation::InStream;
using Foundation::OutStream;
using TestUtil::bytes;
using TestUtil::u8;

namespace {

// The same address that stationSender gives as bytes, so every record built from it ends its
// header the same way.
const QString StationAddress = QStringLiteral("\\\\PC12\\mailslot\\kv2stat\\clnt");

// 1C 00 00 00 "\\PC12\mailslot\kv2stat\clnt"
QByteArray stationSender()
{
    // The 28 is the count of single-byte characters that follow, written low byte first.
    return bytes({28, 0, 0, 0}) + QByteArray("\\\\PC12\\mailslot\\kv2stat\\clnt");
}

QByteArray record(const TStatMessage& message)
{
    OutStream out;
    message.SaveToStream(out);
    return out.data();
}

class Records : public ::testing::Test
{
protected:
    // Registration runs once for the suite, before any case reads a record by its class name.
    static void SetUpTestSuite() { registerStatisticsClasses(); }
};

TEST_F(Records, IdentifyWithoutSessionIsNameZeroAndSender)
{
    TSMIdentify m;
    m.Sender = StationAddress;
    // No session is set, so the four bytes after the class name are zero.
    EXPECT_EQ(record(m), bytes({11, 0, 0, 0}) + QByteArray("TSMIdentify") + bytes({0, 0, 0, 0}) +
                             stationSender());
}

TEST_F(Records, UpdateHoldsCountAndTwoExtendedsBeforeTheMark)
{
    TSMSessionUpdate m;
    m.SessionId = 0x01020304;
    m.Sender = StationAddress;
    m.QuestionNo = 3;
    m.Points = 1.0;
    m.MaxPoints = 0.0;
    m.SchoolMark = u8("Хорошо");
    m.Details = QStringLiteral("Q");
    // 0x01020304 is written low byte first, as 04 03 02 01.
    const QByteArray head = bytes({16, 0, 0, 0}) + QByteArray("TSMSessionUpdate") +
                            bytes({4, 3, 2, 1}) + stationSender();
    // 4 bytes for QuestionNo and 10 for each of the two extendeds make 24; the assertion below
    // guards the table itself.
    const QByteArray between = bytes({3, 0, 0, 0,                                     // QuestionNo
                                      0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F,          // Points 1.0
                                      0, 0, 0, 0, 0, 0, 0, 0,    0,    0});           // MaxPoints 0
    // Strings carry a 4-byte count and no terminator; the mark takes one byte for each of its six
    // letters.
    const QByteArray tail = bytes({6, 0, 0, 0, 0xD5, 0xEE, 0xF0, 0xEE, 0xF8, 0xEE}) + // Хорошо
                            bytes({1, 0, 0, 0, 'Q'});
    ASSERT_EQ(between.size(), 24);
    EXPECT_EQ(record(m), head + between + tail);
}

TEST_F(Records, ForceShutdownWritesTheTextThenTheCode)
{
    TSMForceShutdown m;
    m.Sender = StationAddress;
    m.MessageText = u8("Да");
    m.Code = 0xFFFFFFFEu;
    // Unlike the update, the text comes before the number: a length of 2 and two bytes, then
    // 0xFFFFFFFE low byte first.
    EXPECT_EQ(record(m), bytes({16, 0, 0, 0}) + QByteArray("TSMForceShutdown") +
                             bytes({0, 0, 0, 0}) + stationSender() +
                             bytes({2, 0, 0, 0, 0xC4, 0xE0, 0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST_F(Records, RegistersTheEightMessagesInOrder)
{
    // The order is that of messageClassNames, and each name must also be in the registry that
    // readMessage looks up.
    EXPECT_EQ(messageClassNames(),
              QStringList({QStringLiteral("TSMIdentify"), QStringLiteral("TSMAddServerName"),
                           QStringLiteral("TSMSetSessionID"), QStringLiteral("TSMSessionInit"),
                           QStringLiteral("TSMTextMessage"), QStringLiteral("TSMForceShutdown"),
                           QStringLiteral("TSMSessionUpdate"), QStringLiteral("TSMSessionDone")}));
    for (const QString& name : messageClassNames())
        EXPECT_TRUE(Foundation::ClassRegistry::instance().contains(name)) << name.toStdString();
}

TEST_F(Records, EveryMessageReadsBackWithItsFields)
{
    std::vector<std::unique_ptr<TStatMessage>> messages;
    messages.push_back(std::make_unique<TSMIdentify>());
    messages.push_back(std::make_unique<TSMAddServerName>());
    auto set = std::make_unique<TSMSetSessionID>();
    set->NewId = 0xFEDCBA98u;
    messages.push_back(std::move(set));
    auto init = std::make_unique<TSMSessionInit>();
    init->PupilName = u8("Иванов Пётр");
    init->Mode = QStringLiteral("K");
    init->ComputerName = QStringLiteral("PC12");
    init->UserName = QStringLiteral("pupil");
    init->Topics = u8("Физика, Химия");
    messages.push_back(std::move(init));
    auto text = std::make_unique<TSMTextMessage>();
    text->MessageText = u8("Не списывай");
    messages.push_back(std::move(text));
    auto shutdown = std::make_unique<TSMForceShutdown>();
    shutdown->MessageText = u8("Конец");
    shutdown->Code = 42;
    messages.push_back(std::move(shutdown));
    auto update = std::make_unique<TSMSessionUpdate>();
    update->QuestionNo = 7;
    update->Points = 5.25;
    update->MaxPoints = 7;
    update->SchoolMark = QStringLiteral("4");
    update->Details = u8("Вопрос 7\r\nОтвет");
    messages.push_back(std::move(update));
    auto done = std::make_unique<TSMSessionDone>();
    done->State = 2;
    messages.push_back(std::move(done));

    // Every message gets the same session and sender, so the shared header is checked along with
    // each class's own fields.
    for (auto& m : messages) {
        m->SessionId = 77;
        m->Sender = StationAddress;
        InStream in(record(*m));
        const auto back = readMessage(in);
        // atEnd shows the reader took exactly the bytes the writer wrote.
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(back->ClassName(), m->ClassName());
        EXPECT_EQ(back->SessionId, 77u);
        EXPECT_EQ(back->Sender, StationAddress);
        // describeFields lists each class's own fields, so one comparison covers every kind of
        // message.
        FieldList expected, actual;
        m->describeFields(expected);
        back->describeFields(actual);
        EXPECT_EQ(actual, expected) << m->ClassName().toStdString();
    }
}

struct BadRecord
{
    const char* name;
    QByteArray bytes;
    const char* error;
};

class BadRecords : public ::testing::TestWithParam<BadRecord>
{
protected:
    static void SetUpTestSuite() { registerStatisticsClasses(); }
};

TEST_P(BadRecords, AreRefusedWithTheirReason)
{
    InStream in(GetParam().bytes);
    // Every bad record must raise Foundation::Error; reading one without it fails the case, and
    // only the reason's text is compared.
    try {
        readMessage(in);
        FAIL() << "read a message from a bad record";
    } catch (const Foundation::Error& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String(GetParam().error))) << e.what();
    }
}

// CodeBlock is registered but is no message, so it is refused though its bytes read fine;
// HugeSenderLength claims a sender of 0x7FFFFFFF bytes with one present; UpdateCutInsidePoints
// ends after three of the ten Points bytes.
INSTANTIATE_TEST_SUITE_P(Records, BadRecords,
                         ::testing::Values(
                             // A registered class that is no message, with a nested block inside.
                             BadRecord{"CodeBlock",
                                       bytes({10, 0, 0, 0}) + QByteArray("TCodeBlock") +
                                           bytes({1, 0, 0, 0, 10, 0, 0, 0}) +
                                           QByteArray("TCodeBlock") + bytes({0, 0, 0, 0}),
                                       "not a statistics message"},
                             BadRecord{"Unregistered", bytes({5, 0, 0, 0}) + QByteArray("TFoo1"),
                                       "not a statistics message"},
                             BadRecord{"HugeSenderLength",
                                       bytes({11, 0, 0, 0}) + QByteArray("TSMIdentify") +
                                           bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'x'}),
                                       "Read past the end"},
                             BadRecord{"UpdateCutInsidePoints",
                                       bytes({16, 0, 0, 0}) + QByteArray("TSMSessionUpdate") +
                                           bytes({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}),
                                       "Read past the end"},
                             BadRecord{"Empty", QByteArray(), "Read past the end"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Datagrams, HeaderIsSizeIdChecksumOfTheBody)
{
    // 8 is the body's length and 0x11223344 goes in low byte first, then four checksum bytes, then
    // the body unchanged.
    const QByteArray body("\x78\xDA\x03\x00\x00\x00\x00\x01", 8);
    EXPECT_EQ(Datagram::build(0x11223344u, body),
              bytes({8, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}) + bytes({0x17, 0xC0, 0x41, 0x7E}) + body);
}

TEST(Datagrams, BodyIsAZlibStreamAtLevelNine)
{
    const QByteArray body = Datagram::compress(QByteArray("abc"));
    // 0x78 0xDA is the zlib header for the highest compression level.
    EXPECT_EQ(body.left(2), bytes({0x78, 0xDA}));
    EXPECT_EQ(Datagram::inflate(body).value(), QByteArray("abc"));
}

struct BadFrame
{
    const char* name;
    QByteArray datagram;
    const char* error;
};

class BadFrames : public ::testing::TestWithParam<BadFrame>
{
};

TEST_P(BadFrames, AreRefusedWithTheirReason)
{
    // A datagram under 12 bytes, or whose first four bytes disagree with the count of bytes after
    // the header, has no usable header.
    const auto header = Datagram::readHeader(GetParam().datagram);
    ASSERT_FALSE(header.ok());
    EXPECT_TRUE(header.error().contains(QLatin1String(GetParam().error)))
        << header.error().toStdString();
}

// PayloadHuge claims 0xFFFFFFFF bytes after a bare header, and the error names the 0 bytes
// actually there.
INSTANTIATE_TEST_SUITE_P(
    Datagrams, BadFrames,
    ::testing::Values(BadFrame{"Empty", QByteArray(), "shorter than its header"},
                      BadFrame{"ElevenBytes", QByteArray(11, '\0'), "shorter than its header"},
                      BadFrame{"PayloadLonger", bytes({5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}),
                               "differs from the 1 bytes"},
                      BadFrame{"PayloadShorter", bytes({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}),
                               "differs from the 1 bytes"},
                      BadFrame{"PayloadHuge",
                               bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0}),
                               "differs from the 0 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Datagrams, InflateStopsAtTheCapAndAtDamage)
{
    // A body inflating to one byte past MaxRecordSize compresses to under 4096 bytes; inflate must
    // refuse it at the cap, while exactly MaxRecordSize still succeeds.
    const QByteArray bomb = Datagram::compress(QByteArray(Datagram::MaxRecordSize + 1, '\0'));
    ASSERT_LT(bomb.size(), 4096);
    EXPECT_TRUE(Datagram::inflate(bomb).error().contains(QLatin1String("inflates past")));
    EXPECT_TRUE(
        Datagram::inflate(Datagram::compress(QByteArray(Datagram::MaxRecordSize, 'a'))).ok());
    const QByteArray good = Datagram::compress(QByteArray("hello"));
    // Cutting the last three bytes leaves a stream that ends early, which is reported apart from
    // text that is not zlib at all.
    EXPECT_TRUE(Datagram::inflate(good.left(good.size() - 3))
                    .error()
                    .contains(QLatin1String("ends inside")));
    EXPECT_TRUE(Datagram::inflate(QByteArray("not zlib at all"))
                    .error()
                    .contains(QLatin1String("not valid zlib")));
}

} // namespace
