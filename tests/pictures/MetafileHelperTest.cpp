#include "TestUtil.h"

#include <questions/PictureClasses.h>
#include <questions/pictures/Metafile.h>
#include <questions/pictures/PictureCaps.h>
#include <questions/pictures/Pictures.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

using namespace Questions;

namespace {

const QString Pics = QStringLiteral(KV2_SAMPLES "/pics/");
const QString Helper = QStringLiteral(KV2_BINARY_DIR "/bin/kv2metafile");
const QString Metafile = QStringLiteral("TMetafile");

bool accepted(const QByteArray& data)
{
    return PictureClasses::readable(Metafile, data);
}

QImage drawn(const QByteArray& data)
{
    return Pictures::toImage({Metafile, data});
}

class MetafileHelper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Pictures::registerPictureClasses();
        ASSERT_TRUE(m_dir.isValid());
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(path("good.png")));
        QImage wide(Pictures::MaxSide + 1, 1, QImage::Format_RGB32);
        wide.fill(Qt::white);
        ASSERT_TRUE(wide.save(path("wide.png")));
    }
    void TearDown() override { Pictures::Metafile::resetHelper(); }

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // SCRIPT run by the shell in place of the helper, in the test's folder.
    void standIn(const char* script, int timeoutMs = 10000)
    {
        Pictures::Metafile::setHelper(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
             QStringLiteral("cd '%1' && %2").arg(m_dir.path(), QString::fromLatin1(script))},
            timeoutMs);
    }

    const QByteArray m_emf = TestUtil::readAll(Pics + QStringLiteral("circle.emf"));
    QTemporaryDir m_dir;
};

// Metafiles that made the converters read past their data or finalise
// fontconfig under Qt: refused, and this process goes on.
TEST_F(MetafileHelper, DamagedMetafilesAreRefused)
{
    const QDir bad(QStringLiteral(KV2_TEST_DATA "/bad-metafiles"));
    const QStringList names = bad.entryList(QDir::Files);
    ASSERT_GE(names.size(), 2);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray data = TestUtil::readAll(bad.filePath(name));
        EXPECT_TRUE(Pictures::Metafile::hasSignature(data));
        EXPECT_FALSE(accepted(data));
        EXPECT_TRUE(drawn(data).isNull());
    }
    EXPECT_FALSE(drawn(m_emf).isNull());
}

struct StandIn
{
    const char* name;
    const char* script;
    int timeoutMs;
};

void PrintTo(const StandIn& standIn, std::ostream* os)
{
    *os << standIn.name;
}

class StandInHelpers : public MetafileHelper, public ::testing::WithParamInterface<StandIn>
{
};

// Whatever goes wrong in the helper's process, the picture is refused as
// any bad picture is. Each stand-in writes a good PNG where it can, so
// that only the fault of its case refuses it.
TEST_P(StandInHelpers, RefuseThePictureWhenTheHelperFails)
{
    standIn(GetParam().script, GetParam().timeoutMs);
    EXPECT_FALSE(accepted(m_emf));
    EXPECT_TRUE(drawn(m_emf).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StandInHelpers,
    ::testing::Values(StandIn{"Crashes", "cat good.png; kill -SEGV $$", 10000},
                      StandIn{"Hangs", "cat good.png; exec sleep 30", 300},
                      StandIn{"FloodsItsOutput", "cat good.png; exec head -c 300M /dev/zero",
                              10000},
                      StandIn{"ExitsWithAFailure", "cat good.png; exit 3", 10000},
                      StandIn{"WritesSomethingElse", "echo not a picture", 10000},
                      StandIn{"WritesAPartOfAPicture", "exec head -c 60 good.png", 10000},
                      StandIn{"WritesATooWidePicture", "exec cat wide.png", 10000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MetafileHelper, TheAnswerIsThePictureAndAMissingHelperRefusesIt)
{
    standIn("exec cat good.png");
    EXPECT_TRUE(accepted(m_emf));
    EXPECT_EQ(drawn(m_emf).pixelColor(0, 0), QColor(Qt::blue));
    Pictures::Metafile::setHelper(path("no-such-helper"), {}, 10000);
    EXPECT_FALSE(accepted(m_emf));
}

// The check of a compile and the later display of the same picture run
// the helper once; refusals are kept too; what is no metafile never starts
// it.
TEST_F(MetafileHelper, EachMetafileRunsTheHelperOnce)
{
    const QByteArray wmf = TestUtil::readAll(Pics + QStringLiteral("right_triangle.wmf"));
    standIn("echo run >> runs; exec cat good.png");
    EXPECT_TRUE(accepted(m_emf));
    EXPECT_FALSE(drawn(m_emf).isNull());
    EXPECT_FALSE(drawn(wmf).isNull());
    EXPECT_FALSE(accepted(QByteArray(200, 'x')));
    EXPECT_EQ(TestUtil::readAll(path("runs")).count('\n'), 2);

    standIn("echo run >> failures; exit 1");
    EXPECT_FALSE(accepted(m_emf));
    EXPECT_TRUE(drawn(m_emf).isNull());
    EXPECT_EQ(TestUtil::readAll(path("failures")).count('\n'), 1);
}

// The converters print SVG numbers with the C library: under a Russian
// locale, as a program on a Russian desktop runs, the helper still draws
// each metafile exactly as under the C locale.
TEST_F(MetafileHelper, DrawsAlikeUnderADecimalCommaLocale)
{
    for (const char* name : {"right_triangle.wmf", "circle.emf"}) {
        SCOPED_TRACE(name);
        const QByteArray data = TestUtil::readAll(Pics + QLatin1String(name));
        Pictures::Metafile::setHelper(QStringLiteral("/usr/bin/env"),
                                      {QStringLiteral("LC_ALL=C"), Helper}, 10000);
        const QImage plain = drawn(data);
        Pictures::Metafile::setHelper(QStringLiteral("/usr/bin/env"),
                                      {QStringLiteral("LC_ALL=ru_RU.UTF-8"), Helper}, 10000);
        const QImage russian = drawn(data);
        ASSERT_FALSE(plain.isNull());
        EXPECT_EQ(russian, plain);
    }
}

} // namespace
