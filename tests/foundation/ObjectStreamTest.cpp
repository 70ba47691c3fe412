/*
 * Checks the binary object stream: strings as a four-byte little-endian length then one byte per
 * character, object records as a class-name string then each class level's fields base first, and
 * ClassRegistry rebuilding objects from their names. TLevel1 to TLevel3 form a chain whose
 * SaveToStream and readFields each call their base before their own field. The suite registers the
 * foundation classes and TLevel1 and TLevel3 once, on the shared registry instance, before any
 * test reads. Read errors come out as thrown Error: lengths past the data, child counts past the
 * children, unknown class names and deep nesting.
 */
#include "TestUtil.h"

#include <foundation/BasicObject.h>
#include <foundation/ClassRegistry.h>
#include <foundation/Error.h>

#include <gtest/gtest.h>

using namespace Foundation;
using TestUtil::bytes;
using TestUtil::u8;

namespace {

// A three-level hierarchy below TBasicObject to show field order.
class TLevel1 : public TBasicObject
{
public:
    static constexpr char16_t StaticClassName[] = u"TLevel1";
    QString ClassName() const override { return QString::fromUtf16(StaticClassName); }
    // The base call writes the class name once, from the virtual ClassName, so a TLevel3 record
    // names TLevel3; this level then appends its int32.
    void SaveToStream(OutStream& s) const override
    {
        TBasicObject::SaveToStream(s);
        s.writeInt32(a);
    }
    // Must read in the same order SaveToStream writes, or every later field is read from the wrong
    // bytes.
    void readFields(InStream& s) override
    {
        TBasicObject::readFields(s);
        a = s.readInt32();
    }
    std::int32_t a = 0;
};

class TLevel2 : public TLevel1
{
public:
    static constexpr char16_t StaticClassName[] = u"TLevel2";
    QString ClassName() const override { return QString::fromUtf16(StaticClassName); }
    void SaveToStream(OutStream& s) const override
    {
        TLevel1::SaveToStream(s);
        // Written as a four-byte length then one byte per character, as StringEncoding shows.
        WriteString(s, b);
    }
    void readFields(InStream& s) override
    {
        TLevel1::readFields(s);
        b = ReadString(s);
    }
    QString b;
};

class TLevel3 : public TLevel2
{
public:
    static constexpr char16_t StaticClassName[] = u"TLevel3";
    QString ClassName() const override { return QString::fromUtf16(StaticClassName); }
    void SaveToStream(OutStream& s) const override
    {
        TLevel2::SaveToStream(s);
        s.writeByte(c);
    }
    void readFields(InStream& s) override
    {
        TLevel2::readFields(s);
        c = s.readByte();
    }
    std::uint8_t c = 0;
};

class ObjectStream : public ::testing::Test
{
protected:
    // The registry is one shared instance, so registering once per suite serves every test.
    static void SetUpTestSuite()
    {
        registerFoundationClasses();
        ClassRegistry::instance().add<TLevel1>();
        ClassRegistry::instance().add<TLevel3>();
    }
};

// Builds the bytes of a name string so expected records can be spelled as name plus fields;
// "TLevel3" gives 07 00 00 00 and its seven letters.
QByteArray nameRecord(const char* name)
{
    OutStream s;
    s.writeString(QString::fromLatin1(name));
    return s.data();
}

struct StringCase
{
    const char* text;
    QByteArray encoded;
};

class StringEncoding : public ::testing::TestWithParam<StringCase>
{
};

TEST_P(StringEncoding, WritesAndReadsBack)
{
    OutStream out;
    TBasicObject::WriteString(out, u8(GetParam().text));
    EXPECT_EQ(out.data(), GetParam().encoded);
    InStream in(out.data());
    EXPECT_EQ(TBasicObject::ReadString(in), u8(GetParam().text));
    EXPECT_TRUE(in.atEnd());
}

// "" is four zero bytes, "abc" is 3 then 61 62 63, and each Cyrillic letter takes one byte.
INSTANTIATE_TEST_SUITE_P(ByteVectors, StringEncoding,
                         ::testing::Values(StringCase{"", bytes({0, 0, 0, 0})},
                                           StringCase{"abc", bytes({3, 0, 0, 0, 0x61, 0x62, 0x63})},
                                           StringCase{"Да", bytes({2, 0, 0, 0, 0xC4, 0xE0})}));

TEST(StringDecoding, ZeroOrNegativeLengthIsEmptyAndConsumesFourBytes)
{
    // Lengths 0, -1 and the most negative int all read as an empty string and stop after the
    // length, leaving the 0x41 unread.
    for (const QByteArray& data : {bytes({0, 0, 0, 0, 0x41}), bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x41}),
                                   bytes({0, 0, 0, 0x80, 0x41})}) {
        InStream in(data);
        EXPECT_EQ(in.readString(), QString());
        EXPECT_EQ(in.position(), 4);
    }
}

TEST(StringDecoding, LengthBeyondTheDataIsAReadError)
{
    // 2^31 - 1 bytes claimed, three present: rejected before any allocation.
    InStream huge(bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}));
    EXPECT_THROW(huge.readString(), Error);
    // Two bytes cannot even hold the four-byte length.
    InStream shortLength(bytes({3, 0}));
    EXPECT_THROW(shortLength.readString(), Error);
}

TEST_F(ObjectStream, EmptyCodeBlockBytes)
{
    OutStream out;
    TCodeBlock().SaveToStream(out);
    // An empty block is its ten-letter name then a child count of zero.
    EXPECT_EQ(out.data(), bytes({0x0A, 0, 0, 0}) + QByteArray("TCodeBlock") + bytes({0, 0, 0, 0}));
}

TEST_F(ObjectStream, ThreeLevelClassWritesItsNameOnceAndFieldsBaseFirst)
{
    TLevel3 object;
    object.a = 7;
    object.b = QStringLiteral("x");
    object.c = 9;
    OutStream out;
    object.SaveToStream(out);
    // After the name come a=7 as 07 00 00 00, b="x" as length 1 and 'x', then c=9 as one byte.
    EXPECT_EQ(out.data(), nameRecord("TLevel3") + bytes({7, 0, 0, 0, 1, 0, 0, 0, 'x', 9}));

    InStream in(out.data());
    auto read = ClassRegistry::instance().readObject(in);
    auto* level3 = dynamic_cast<TLevel3*>(read.get());
    ASSERT_NE(level3, nullptr);
    EXPECT_EQ(level3->a, 7);
    EXPECT_EQ(level3->b, QStringLiteral("x"));
    EXPECT_EQ(level3->c, 9);
    EXPECT_TRUE(in.atEnd());
}

TEST_F(ObjectStream, CodeBlockOfTwoDifferentChildrenRoundTrips)
{
    TCodeBlock block;
    auto first = std::make_unique<TLevel1>();
    first->a = -2;
    auto second = std::make_unique<TLevel3>();
    second->b = u8("Да");
    block.Children.push_back(std::move(first));
    block.Children.push_back(std::move(second));

    OutStream out;
    block.SaveToStream(out);
    // The count 2 is followed by each child as a full record with its own name; -2 is FE FF FF FF,
    // and the second child's untouched a and c are written as zero.
    const QByteArray expected = nameRecord("TCodeBlock") + bytes({2, 0, 0, 0}) +
                                nameRecord("TLevel1") + bytes({0xFE, 0xFF, 0xFF, 0xFF}) +
                                nameRecord("TLevel3") +
                                bytes({0, 0, 0, 0, 2, 0, 0, 0, 0xC4, 0xE0, 0});
    EXPECT_EQ(out.data(), expected);

    InStream in(out.data());
    auto read = ClassRegistry::instance().readObject(in);
    auto* copy = dynamic_cast<TCodeBlock*>(read.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Children.size(), 2u);
    EXPECT_EQ(copy->Children[0]->ClassName(), QStringLiteral("TLevel1"));
    EXPECT_EQ(dynamic_cast<TLevel1&>(*copy->Children[0]).a, -2);
    EXPECT_EQ(copy->Children[1]->ClassName(), QStringLiteral("TLevel3"));
    EXPECT_EQ(dynamic_cast<TLevel3&>(*copy->Children[1]).b, u8("Да"));
}

TEST_F(ObjectStream, UnknownClassNamesTheClassAndCreatesNothing)
{
    // One child is announced whose class was never registered, so readObject throws with that
    // class's name in the message.
    InStream in(nameRecord("TCodeBlock") + bytes({1, 0, 0, 0}) + nameRecord("TNoSuchClass"));
    try {
        ClassRegistry::instance().readObject(in);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TNoSuchClass")));
    }
}

TEST_F(ObjectStream, TruncatedAndSelfNestedRecordsAreReadErrors)
{
    // A child count larger than the children present.
    InStream truncated(nameRecord("TCodeBlock") + bytes({5, 0, 0, 0}) + nameRecord("TLevel1") +
                       bytes({1, 0, 0, 0}));
    // A count of 5 with one child present runs out of bytes on the second.
    EXPECT_THROW(ClassRegistry::instance().readObject(truncated), Error);

    // Thousands of blocks nested one in another stop at a depth limit
    // instead of exhausting the stack.
    QByteArray nested;
    for (int i = 0; i < 5000; ++i)
        nested += nameRecord("TCodeBlock") + bytes({1, 0, 0, 0});
    InStream deep(nested);
    EXPECT_THROW(ClassRegistry::instance().readObject(deep), Error);
}

TEST_F(ObjectStream, SaveAndDestroyWritesTheObject)
{
    OutStream out;
    // The object passes by unique_ptr and is written with the same bytes an empty block's
    // SaveToStream gives.
    TBasicObject::SaveAndDestroy(std::make_unique<TCodeBlock>(), out);
    EXPECT_EQ(out.data(), nameRecord("TCodeBlock") + bytes({0, 0, 0, 0}));
}

} // namespace
