/*
 * Runs kv2tool compile on question sources written into a temporary folder, then kv2tool dump on
 * the .qsz the compile writes next to the source. The tests check the compile log, the JSON line
 * dump prints per question, how damaged metafiles are handled, and the exit statuses. Status 0
 * means success, 1 means a file that is missing or cannot be written, and 2 means damaged data or
 * a refused option.
 */
#include "TestUtil.h"
#include "ToolRun.h"

#include <foundation/Codec.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using TestUtil::u8;

namespace {

class Kv2tool : public ::testing::Test
{
protected:
    // Resolves a name inside the temporary folder, which is also the working folder the compile
    // runs are given.
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
};

TEST_F(Kv2tool, CompilePrintsTheLogAndDumpPrintsTheQuestions)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("pics"));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(KV2_SAMPLES "/pics/circle.emf"), path("pics/circle.emf")));
    TestUtil::writeAll(path("topic.QST"),
                       Foundation::Codec::toCp1251(
                           u8("?1\r\nЧто на рисунке?\r\n@pics\\circle.emf\r\n+Круг \"О\"\r\n"
                              "-Квадрат\r\n?2\r\nБез ответа\r\n?3\r\nТри\r\n+да\r\n-нет\r\n")));
    const ToolRun compile = kv2tool({QStringLiteral("compile"), QStringLiteral("topic.QST"),
                                     QStringLiteral("--level"), QStringLiteral("fastest")},
                                    m_dir.path());
    EXPECT_EQ(compile.status, 0) << compile.err.toStdString();
    const QStringList lines = compile.out.split(u'\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], u8("Строка 8: Не найдены варианты ответов на вопросы."));
    EXPECT_EQ(lines[3], u8("Общее количество вопросов: 2"));
    // The log's default name: the source with ".log", in code page 866.
    EXPECT_EQ(Foundation::Codec::fromCp866(TestUtil::readAll(path("topic.log"))),
              QString(compile.out).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));

    // The compiled file takes the source's base name with ".qsz", in the same folder.
    const ToolRun dump = kv2tool({QStringLiteral("dump"), path("topic.qsz")});
    EXPECT_EQ(dump.status, 0) << dump.err.toStdString();
    const QStringList json = dump.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(json.size(), 2);
    // An exact string, so field order and spacing are checked as well as values, and a question
    // without a picture prints null.
    EXPECT_EQ(json[1], u8("{\"text\": \"Три \", \"picture\": null, \"answers\": [{\"text\": "
                          "\"да\", \"right\": true}, {\"text\": \"нет\", \"right\": false}]}"));
    const QJsonObject first = QJsonDocument::fromJson(json[0].toUtf8()).object();
    EXPECT_EQ(first[u"picture"][u"class"].toString(), QStringLiteral("TMetafile"));
    // bytes equals the size of the source metafile, so the picture is kept whole.
    EXPECT_EQ(first[u"picture"][u"bytes"].toInt(),
              TestUtil::readAll(path("pics/circle.emf")).size());
    EXPECT_EQ(first[u"answers"][0][u"text"].toString(), u8("Круг \"О\""));
}

// Each damaged metafile made the converters crash or read past their data:
// the compile keeps its question without the picture, and the next
// question's picture is still drawn.
TEST_F(Kv2tool, CompileDropsADamagedMetafileAndGoesOn)
{
    const QDir bad(QStringLiteral(KV2_TEST_DATA "/bad-metafiles"));
    QDir(m_dir.path()).mkdir(QStringLiteral("pics"));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(KV2_SAMPLES "/pics/circle.emf"), path("pics/circle.emf")));
    // Each file in the folder is tried in turn under the same name, and SCOPED_TRACE names the one
    // a failure came from.
    for (const QString& name : bad.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFile::copy(bad.filePath(name), path("pics/damaged.emf")));
        // Question 1 uses the damaged picture and question 2 a good one, so the dump shows whether
        // the compile went on past the damage.
        TestUtil::writeAll(path("topic.QST"), "?1\r\nDamaged\r\n@pics\\damaged.emf\r\n+a\r\n-b\r\n"
                                              "?2\r\nSound\r\n@pics\\circle.emf\r\n+a\r\n-b\r\n");
        const ToolRun compile =
            kv2tool({QStringLiteral("compile"), QStringLiteral("topic.QST")}, m_dir.path());
        EXPECT_EQ(compile.status, 0) << compile.err.toStdString();
        EXPECT_TRUE(compile.out.contains(u8("Общее количество вопросов: 2")))
            << compile.out.toStdString();

        const ToolRun dump = kv2tool({QStringLiteral("dump"), path("topic.qsz")});
        EXPECT_EQ(dump.status, 0) << dump.err.toStdString();
        const QStringList json = dump.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(json.size(), 2);
        EXPECT_TRUE(QJsonDocument::fromJson(json[0].toUtf8())[u"picture"].isNull());
        EXPECT_EQ(QJsonDocument::fromJson(json[1].toUtf8())[u"picture"][u"class"].toString(),
                  QStringLiteral("TMetafile"));
        // Removed so the next copy can succeed, since QFile::copy does not overwrite an existing
        // file.
        QFile::remove(path("pics/damaged.emf"));
    }
}

TEST_F(Kv2tool, ExitStatusesForDamageAndUnwritableFiles)
{
    const ToolRun cut =
        kv2tool({QStringLiteral("dump"),
                 QStringLiteral(KV2_TEST_DATA "/damaged-qsz/huge_answer_count.qsz")});
    // A damaged file gives status 2 with a message on standard error, yet the question read before
    // the damage is still printed.
    EXPECT_EQ(cut.status, 2);
    EXPECT_EQ(cut.out.count(u'\n'), 1); // the question before the damage
    EXPECT_FALSE(cut.err.isEmpty());
    // A file that is missing gives status 1.
    EXPECT_EQ(kv2tool({QStringLiteral("dump"), path("missing.qsz")}).status, 1);

    TestUtil::writeAll(path("a.qst"), "?\r\nq\r\n+a\r\n-b\r\n");
    // A log path in a folder that does not exist cannot be written, which gives status 1.
    EXPECT_EQ(kv2tool({QStringLiteral("compile"), path("a.qst"), QStringLiteral("--log"),
                       path("no/folder/a.log")})
                  .status,
              1);
    EXPECT_EQ(kv2tool({QStringLiteral("compile"), path("missing.qst")}).status, 1);
    // An unknown compression level is refused with status 2.
    EXPECT_EQ(kv2tool({QStringLiteral("compile"), path("a.qst"), QStringLiteral("--level"),
                       QStringLiteral("best")})
                  .status,
              2);
}

} // namespace
