/*
 * Checks Codec's conversions between Unicode and the CP1251 and CP866 byte encodings. Characters
 * these encodings lack become one '?' each, both in memory and when Profile writes a file. The
 * file also checks the UTF-8 test that decodeHandWritten relies on to tell UTF-8 from CP1251
 * input.
 */
#include "TestUtil.h"

#include <foundation/Codec.h>
#include <foundation/Profile.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Foundation;
using TestUtil::bytes;
using TestUtil::u8;

TEST(Codec, Cp1251BothWays)
{
    EXPECT_EQ(Codec::toCp1251(u8("Ёж ё №")), bytes({0xA8, 0xE6, 0x20, 0xB8, 0x20, 0xB9}));
    EXPECT_EQ(Codec::fromCp1251(bytes({0xC0, 0xFF, 0x41})), u8("Ая"
                                                               "A"));
    // Every byte survives a round trip, the unassigned 0x98 included.
    QByteArray all;
    // All 256 byte values, so every entry of each table must map back to its own byte.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(Codec::toCp1251(Codec::fromCp1251(all)), all);
    EXPECT_EQ(Codec::toCp866(Codec::fromCp866(all)), all);
}

TEST(Codec, Cp866ForTheCompileLog)
{
    EXPECT_EQ(Codec::toCp866(u8("Строка")), bytes({0x91, 0xE2, 0xE0, 0xAE, 0xAA, 0xA0}));
    EXPECT_EQ(Codec::fromCp866(bytes({0x80, 0xEF})), u8("Ая"));
}

TEST(Codec, UnencodableCharactersBecomeQuestionMarksNeverCtrlZ)
{
    const QString text = u8("a€✓中😀b");
    const QByteArray encoded = Codec::toCp1251(text);
    // The replacement for an unencodable character must never be byte 0x1A.
    EXPECT_FALSE(encoded.contains('\x1A'));
    // The euro sign is in code page 1251; the rest is not. The emoji, two
    // UTF-16 units, is one character and gives one mark.
    EXPECT_EQ(encoded, QByteArray("a\x88???b"));
    EXPECT_EQ(Codec::toCp866(u8("€😀Я")), QByteArray("??\x9F"));
    EXPECT_EQ(Codec::toCp1251(u8("😀😀")), QByteArray("??"));
    // A surrogate without its partner is one unencodable character too.
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDE00));
    EXPECT_EQ(Codec::toCp1251(QString(high) + u'a' + low + high), QByteArray("?a??"));
}

TEST(Codec, UnencodableCharacterWrittenToAFileBecomesQuestionMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.ini"));
    Profile(path).writeString(QStringLiteral("Families"), QStringLiteral("1"), u8("Zoë ✓"));
    // Profile writes the section and key lines with CRLF endings, and 'ë' and '✓' each become one
    // '?'.
    EXPECT_EQ(TestUtil::readAll(path), QByteArray("[Families]\r\n1=Zo? ?\r\n"));
}

TEST(Codec, Utf8Detection)
{
    // A UTF-8 byte-order mark counts as UTF-8 even when the rest is plain ASCII, whereas plain
    // ASCII without it does not.
    EXPECT_TRUE(Codec::looksLikeUtf8(QByteArray("\xEF\xBB\xBF"
                                                "abc")));
    EXPECT_TRUE(Codec::looksLikeUtf8(u8("Вопрос").toUtf8()));
    EXPECT_FALSE(Codec::looksLikeUtf8(QByteArray("plain ascii")));
    EXPECT_FALSE(Codec::looksLikeUtf8(Codec::toCp1251(u8("Вопрос"))));
    EXPECT_EQ(Codec::decodeHandWritten(QByteArray("\xEF\xBB\xBF") + u8("Да").toUtf8()), u8("Да"));
    // BOM-marked UTF-8 and CP1251 input decode to the same text.
    EXPECT_EQ(Codec::decodeHandWritten(Codec::toCp1251(u8("Да"))), u8("Да"));
}
