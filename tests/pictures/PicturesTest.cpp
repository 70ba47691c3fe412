#include "TestUtil.h"

#include <questions/PictureClasses.h>
#include <questions/pictures/Pictures.h>
#include <questions/pictures/helper/MetafileDrawing.h>

#include <QBuffer>

#include <string>

#include <gtest/gtest.h>

using namespace Questions;

namespace {

const QString Pics = QStringLiteral(KV2_SAMPLES "/pics/");

QByteArray le16(int v)
{
    return TestUtil::bytes({v & 0xFF, (v >> 8) & 0xFF});
}

QByteArray le32(int v)
{
    return le16(v & 0xFFFF) + le16(int(quint32(v) >> 16));
}

// A placeable metafile drawn WIDTH by HEIGHT pixels (its frame in units of
// 1/96 inch) holding one rectangle over the frame; its header declares
// LARGEST_RECORD words as its largest record.
QByteArray placeableWmf(int width, int height, quint32 largestRecord = 7)
{
    const int checksum = 0xCDD7 ^ 0x9AC6 ^ width ^ height ^ 96;
    return TestUtil::bytes({0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0}) + le16(width) +
           le16(height) + le16(96) + TestUtil::bytes({0, 0, 0, 0}) + le16(checksum) +
           // Header: in memory, 9 words, version 3.0, 19 words, no objects,
           // the largest record, no parameters.
           TestUtil::bytes({1, 0, 9, 0, 0, 3, 19, 0, 0, 0, 0, 0}) +
           le16(int(largestRecord & 0xFFFF)) + le16(int(largestRecord >> 16)) + le16(0) +
           // Rectangle (bottom, right, top, left), then the end record.
           TestUtil::bytes({7, 0, 0, 0, 0x1B, 0x04}) + le16(height) + le16(width) +
           TestUtil::bytes({0, 0, 0, 0, 3, 0, 0, 0, 0, 0});
}

// An EMF of its header record, holding DESCRIPTION (16-bit characters) at
// the end, RECORDS and the end record; the header's description count and
// offset are COUNT and OFFSET.
QByteArray enhancedMetafile(const QString& description, int count, int offset,
                            const QByteArray& records = {})
{
    QByteArray text;
    for (QChar c : description)
        text += le16(c.unicode());
    while (text.size() % 4)
        text += '\0';
    const int headerSize = 88 + int(text.size());
    return le32(1) + le32(headerSize) + le32(0) + le32(0) + le32(100) + le32(100) + le32(0) +
           le32(0) + le32(2646) + le32(2646) + le32(0x464D4520) + le32(0x10000) +
           le32(headerSize + int(records.size()) + 20) + le32(2) + le16(1) + le16(0) + le32(count) +
           le32(offset) + le32(0) + le32(1024) + le32(768) + le32(320) + le32(240) + text +
           records +
           // The end record: no palette.
           le32(14) + le32(20) + le32(0) + le32(16) + le32(20);
}

// An uncompressed 8-bit bitmap WIDTH pixels wide and one high with a
// two-colour palette; without its pixels when CUT.
QByteArray oneLineBitmap(int width, bool cut = false)
{
    const int row = (width + 3) / 4 * 4;
    const int offset = 14 + 40 + 8;
    QByteArray bmp = "BM" + le32(offset + row) + le32(0) + le32(offset) + le32(40) + le32(width) +
                     le32(1) + le16(1) + le16(8) + le32(0) + le32(row) + le32(2835) + le32(2835) +
                     le32(2) + le32(0) + TestUtil::bytes({0, 0, 0, 0, 255, 255, 255, 0});
    if (!cut)
        bmp += QByteArray(row, '\1');
    return bmp;
}

struct SamplePicture
{
    const char* file;
    const char* className;
};

class SamplePictures : public ::testing::TestWithParam<SamplePicture>
{
protected:
    void SetUp() override { Pictures::registerPictureClasses(); }
};

TEST_P(SamplePictures, DecodeAsTheirClassAndDraw)
{
    const QByteArray data = TestUtil::readAll(Pics + QString::fromLatin1(GetParam().file));
    ASSERT_FALSE(data.isEmpty());
    const QString className =
        PictureClasses::classForFileName(QString::fromLatin1(GetParam().file));
    EXPECT_EQ(className, QString::fromLatin1(GetParam().className));
    EXPECT_TRUE(PictureClasses::readable(className, data));
    const QImage image = Pictures::toImage({className, data});
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 100);
    // Something other than the white background was drawn.
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; y += 2) {
        for (int x = 0; x < image.width() && !drawn; x += 2)
            drawn = image.pixelColor(x, y).lightness() < 128;
    }
    EXPECT_TRUE(drawn);
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePictures,
                         ::testing::Values(SamplePicture{"shapes.bmp", "TBitmap"},
                                           SamplePicture{"triangle.jpg", "TJPEGImage"},
                                           SamplePicture{"right_triangle.wmf", "TMetafile"},
                                           SamplePicture{"circle.emf", "TMetafile"}));

TEST(Metafiles, KeepTheirCyrillicText)
{
    using Pictures::MetafileDrawing::toSvg;
    const QString wmf =
        QString::fromUtf8(toSvg(TestUtil::readAll(Pics + QStringLiteral("right_triangle.wmf"))));
    EXPECT_TRUE(wmf.contains(TestUtil::u8("гипотенуза"))) << wmf.toStdString();
    const QString emf =
        QString::fromUtf8(toSvg(TestUtil::readAll(Pics + QStringLiteral("circle.emf"))));
    EXPECT_TRUE(emf.contains(TestUtil::u8("радиус"))) << emf.toStdString();
}

// libwmf would take twice the declared largest record in bytes before
// reading the first record.
TEST(Metafiles, DeclaringARecordLargerThanTheFileIsRefused)
{
    const QByteArray sound = placeableWmf(320, 240);
    EXPECT_TRUE(Pictures::MetafileDrawing::isPlaceable(sound));
    EXPECT_FALSE(Pictures::MetafileDrawing::isPlaceable(placeableWmf(320, 240, 0x40000000)));
    EXPECT_FALSE(Pictures::MetafileDrawing::isPlaceable(placeableWmf(320, 240, 0xFFFFFFFF)));
    // The whole metafile after the placeable header is 19 words.
    EXPECT_TRUE(Pictures::MetafileDrawing::isPlaceable(placeableWmf(320, 240, 19)));
    EXPECT_FALSE(Pictures::MetafileDrawing::isPlaceable(placeableWmf(320, 240, 20)));
    Pictures::registerPictureClasses();
    EXPECT_TRUE(PictureClasses::readable(QStringLiteral("TMetafile"), sound));
    EXPECT_FALSE(
        PictureClasses::readable(QStringLiteral("TMetafile"), placeableWmf(320, 240, 0x40000000)));
}

struct Description
{
    const char* name;
    QString text;
    int count;
    int offset;
    bool enhanced;
};

void PrintTo(const Description& description, std::ostream* os)
{
    *os << description.name;
}

class EnhancedMetafileDescriptions : public ::testing::TestWithParam<Description>
{
};

// libemf2svg reads the description as two strings, the second from the end
// of the first for as many characters as the whole, and looks for the end
// of the first without a bound.
TEST_P(EnhancedMetafileDescriptions, MustLieInTheData)
{
    const Description& d = GetParam();
    const QByteArray emf = enhancedMetafile(d.text, d.count, d.offset);
    EXPECT_EQ(Pictures::MetafileDrawing::isEnhanced(emf), d.enhanced);
    if (!d.enhanced) {
        Pictures::registerPictureClasses();
        EXPECT_FALSE(PictureClasses::readable(QStringLiteral("TMetafile"), emf));
    }
}

const QString AppAndPicture = QStringLiteral(u"Kv\0Pic\0\0");
const QString LongApp = QStringLiteral(u"abcdefghijklmnop\0");

INSTANTIATE_TEST_SUITE_P(
    Headers, EnhancedMetafileDescriptions,
    ::testing::Values(Description{"None", {}, 0, 0, true},
                      Description{"AppAndPicture", AppAndPicture, 8, 88, true},
                      Description{"OffsetWithoutCount", AppAndPicture, 0, 88, false},
                      Description{"OffsetPastTheHeader", {}, 0, 122, false},
                      Description{"NoEndMark", QStringLiteral(u"abcd"), 4, 88, false},
                      Description{"RunningPastTheHeader", AppAndPicture, 8, 96, false},
                      Description{"SecondStringPastTheData", LongApp, 17, 88, false}),
    [](const auto& info) { return std::string(info.param.name); });

// To draw text given as glyph indices libemf2svg looks its font up with
// fontconfig and then finalises fontconfig. The helper converts before Qt
// first looks a font up, so such text is drawn.
TEST(Metafiles, TextAsGlyphIndicesIsDrawn)
{
    // Liberation Serif, bold, 22 pixels high, as object 1, then selected.
    QByteArray font = le32(82) + le32(104) + le32(1) + le32(-22) + le32(0) + le32(0) + le32(0) +
                      le32(700) + QByteArray(8, '\0');
    for (QChar c : QStringLiteral("Liberation Serif"))
        font += le16(c.unicode());
    font = font.leftJustified(104, '\0') + le32(37) + le32(12) + le32(1);
    // One "A" written with the given options, then its one advance.
    const auto textOut = [](int options) {
        return le32(84) + le32(84) + le32(0) + le32(0) + le32(10) + le32(10) + le32(1) +
               le32(0x3F800000) + le32(0x3F800000) + le32(0) + le32(0) + le32(1) + le32(76) +
               le32(options) + le32(0) + le32(0) + le32(10) + le32(10) + le32(80) + le16('A') +
               le16(0) + le32(10);
    };
    Pictures::registerPictureClasses();
    for (const int options : {0x0000, 0x0010, 0x0016}) {
        SCOPED_TRACE(options);
        const QByteArray emf = enhancedMetafile({}, 0, 0, font + textOut(0) + textOut(options));
        EXPECT_TRUE(PictureClasses::readable(QStringLiteral("TMetafile"), emf));
        EXPECT_EQ(Pictures::toImage({QStringLiteral("TMetafile"), emf}).size(), QSize(100, 100));
    }
}

TEST(PictureClassChecks, RejectWhatDoesNotDecode)
{
    Pictures::registerPictureClasses();
    const QByteArray bmp = TestUtil::readAll(Pics + QStringLiteral("shapes.bmp"));
    const QByteArray wmf = TestUtil::readAll(Pics + QStringLiteral("right_triangle.wmf"));
    EXPECT_FALSE(PictureClasses::readable(QStringLiteral("TJPEGImage"), bmp));
    EXPECT_FALSE(PictureClasses::readable(QStringLiteral("TBitmap"), bmp.left(100)));
    EXPECT_FALSE(PictureClasses::readable(QStringLiteral("TMetafile"), wmf.left(30)));
    EXPECT_FALSE(PictureClasses::readable(QStringLiteral("TMetafile"), QByteArray(200, 'x')));
    EXPECT_FALSE(PictureClasses::readable(QStringLiteral("TPicture"), bmp));
}

struct SizedPicture
{
    const char* name;
    const char* className;
    QByteArray data;
    bool drawn;
};

void PrintTo(const SizedPicture& picture, std::ostream* os)
{
    *os << picture.name;
}

class PictureSizeCaps : public ::testing::TestWithParam<SizedPicture>
{
protected:
    void SetUp() override { Pictures::registerPictureClasses(); }
};

// Pictures are drawn up to 8192 pixels a side and 128 MiB of pixels; past
// that the decode check refuses them from the size they declare, so a check
// never accepts what drawing then refuses.
TEST_P(PictureSizeCaps, CheckAndDrawingAgreeAtTheCaps)
{
    const QString className = QString::fromLatin1(GetParam().className);
    EXPECT_EQ(PictureClasses::loadable(className, GetParam().data), GetParam().drawn);
    EXPECT_EQ(Pictures::toImage({className, GetParam().data}).isNull(), !GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureSizeCaps,
    ::testing::Values(
        SizedPicture{"MetafileWidest", "TMetafile", placeableWmf(8192, 100), true},
        SizedPicture{"MetafileTooWide", "TMetafile", placeableWmf(8193, 100), false},
        SizedPicture{"MetafileTooTall", "TMetafile", placeableWmf(100, 8193), false},
        SizedPicture{"MetafileLargest", "TMetafile", placeableWmf(8192, 4096), true},
        SizedPicture{"MetafileTooLarge", "TMetafile", placeableWmf(8192, 4097), false},
        SizedPicture{"BitmapWidest", "TBitmap", oneLineBitmap(8192), true},
        SizedPicture{"BitmapTooWide", "TBitmap", oneLineBitmap(8193), false},
        SizedPicture{"BitmapTooWideWithoutPixels", "TBitmap", oneLineBitmap(8193, true), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureClassChecks, IconsAreForSourcesOnly)
{
    Pictures::registerPictureClasses();
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QByteArray ico;
    {
        QBuffer buffer(&ico);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(icon.save(&buffer, "ICO"));
    }
    EXPECT_TRUE(PictureClasses::loadable(QStringLiteral("TIcon"), ico));
    EXPECT_FALSE(PictureClasses::readable(QStringLiteral("TIcon"), ico));
}

} // namespace
