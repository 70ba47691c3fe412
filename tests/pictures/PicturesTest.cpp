#include "TestUtil.h"

#include <questions/PictureClasses.h>
#include <questions/pictures/Metafile.h>
#include <questions/pictures/Pictures.h>

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Questions;

namespace {

const QString Pics = QStringLiteral(KV2_SAMPLES "/pics/");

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
    const QString wmf = QString::fromUtf8(
        Pictures::Metafile::toSvg(TestUtil::readAll(Pics + QStringLiteral("right_triangle.wmf"))));
    EXPECT_TRUE(wmf.contains(TestUtil::u8("гипотенуза"))) << wmf.toStdString();
    const QString emf = QString::fromUtf8(
        Pictures::Metafile::toSvg(TestUtil::readAll(Pics + QStringLiteral("circle.emf"))));
    EXPECT_TRUE(emf.contains(TestUtil::u8("радиус"))) << emf.toStdString();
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
