/*
 * Tests the binary question stream written by SaveToStream and read by LoadFromStream, and the
 * zlib-compressed question files read by readQuestionFile and readQuestionBytes. Records are
 * checked byte for byte, including a picture whose end offset lets a reader skip data it cannot
 * decode. Damaged streams must stop reading but keep the questions before the damage, either by
 * throwing Foundation::Error or by returning false. Damaged, oversized and memory-starved files
 * must report an error instead of completing.
 */
#include "QuestionTestUtil.h"
#include "TestUtil.h"

#include <foundation/ByteStream.h>
#include <foundation/Error.h>
#include <questions/QuestionFile.h>
#include <questions/QuestionList.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

using namespace Questions;
using QuestionTestUtil::cp1251;
using TestUtil::bytes;

// GCC and clang tell an AddressSanitizer build in different ways.
#if defined(__SANITIZE_ADDRESS__)
#define KV2_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV2_ADDRESS_SANITIZER
#endif
#endif

namespace {

TQuestion makeQuestion(const QString& text, std::initializer_list<TAnswer> answers)
{
    TQuestion q;
    q.Text = text;
    q.Answers = answers;
    return q;
}

// Writes the whole list through SaveToStream into a fresh OutStream, so two lists can be compared
// by their bytes.
QByteArray streamOf(const TQuestionList& list)
{
    Foundation::OutStream out;
    list.SaveToStream(out);
    return out.data();
}

class QuestionStream : public ::testing::Test
{
protected:
    // Registers the fake picture classes so "TBitmap" data decodes on reading; one test calls
    // PictureClasses::clear, which is why each test registers them again.
    void SetUp() override { QuestionTestUtil::registerFakePictureClasses(); }
};

// Exactly what SaveToStream writes for "2+2=?" with answers "4" (flag -1) and "5" (flag 0): 31
// bytes with no picture part.
const QByteArray TwoPlusTwo =
    bytes({0x05, 0,   0,    0,    '2',  '+',  '2',  '=', '?', 0x02, 0,   0, 0, 0x01, 0, 0,
           0,    '4', 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0,   0,   0,    '5', 0, 0, 0,    0});

TEST_F(QuestionStream, TwoPlusTwoRecordIsByteExactBothWays)
{
    TQuestionList list;
    list.append(makeQuestion(QStringLiteral("2+2=?"),
                             {{QStringLiteral("4"), -1}, {QStringLiteral("5"), 0}}));
    EXPECT_EQ(streamOf(list), TwoPlusTwo);

    Foundation::InStream in(TwoPlusTwo);
    TQuestionList read;
    EXPECT_TRUE(read.LoadFromStream(in));
    ASSERT_EQ(read.Count(), 1);
    const TQuestion& q = *read.GetQuestion(0);
    EXPECT_EQ(q.Text, QStringLiteral("2+2=?"));
    EXPECT_FALSE(q.Picture);
    ASSERT_EQ(q.Answers.size(), 2);
    EXPECT_EQ(q.Answers[0].Text, QStringLiteral("4"));
    EXPECT_EQ(q.Answers[0].Flag, -1);
    EXPECT_EQ(q.Answers[1].Flag, 0);
}

// The second record carries a picture; its end offset counts from the start
// of the whole stream and points at its answer count.
TEST_F(QuestionStream, PictureEndOffsetPointsAtTheAnswerCount)
{
    TQuestionList list;
    list.append(makeQuestion(QStringLiteral("2+2=?"),
                             {{QStringLiteral("4"), -1}, {QStringLiteral("5"), 0}}));
    TQuestion withPicture =
        makeQuestion(QStringLiteral("Q"), {{QStringLiteral("a"), -1}, {QStringLiteral("b"), 0}});
    withPicture.Picture = TPicture{QStringLiteral("TBitmap"), QByteArray("BMxy")};
    list.append(withPicture);
    const QByteArray stream = streamOf(list);
    const int base = int(TwoPlusTwo.size()); // 31
    // The picture data begins at base + 24 = 55, as a BadStreams case also states, and the four
    // bytes "BMxy" end at base + 28 = 59, the value written as the end offset.
    const QByteArray expected =
        TwoPlusTwo +
        bytes({0x01, 0,    0,    0,   'Q', 0xFF, 0xFF, 0xFF,      0xFF, 0x07, 0,   0,    0,
               'T',  'B',  'i',  't', 'm', 'a',  'p',  base + 28, 0,    0,    0,   'B',  'M',
               'x',  'y',  0x02, 0,   0,   0,    0x01, 0,         0,    0,    'a', 0xFF, 0xFF,
               0xFF, 0xFF, 0x01, 0,   0,   0,    'b',  0,         0,    0,    0});
    ASSERT_EQ(stream, expected);
    ASSERT_EQ(stream.mid(base + 28, 4), bytes({0x02, 0, 0, 0}));

    // Read back with the class known, and with it unknown: the reader that
    // cannot decode the picture jumps to the end offset and reads the same
    // answers.
    for (bool known : {true, false}) {
        if (!known)
            PictureClasses::clear();
        Foundation::InStream in(stream);
        TQuestionList read;
        EXPECT_TRUE(read.LoadFromStream(in));
        ASSERT_EQ(read.Count(), 2);
        const TQuestion& q = *read.GetQuestion(1);
        // Only the known class yields a picture. With the class unknown, Picture stays empty, yet
        // answer "b" must still come back, which shows the jump landed on the answer count.
        EXPECT_EQ(q.Picture.has_value(), known);
        if (known) {
            EXPECT_EQ(q.Picture->Data, QByteArray("BMxy"));
        }
        ASSERT_EQ(q.Answers.size(), 2);
        EXPECT_EQ(q.Answers[1].Text, QStringLiteral("b"));
    }
}

// Neither an icon nor bitmap data that fails to decode survives reading, but both records still
// give their two answers, so the reader moves past the picture data.
TEST_F(QuestionStream, IconsAndUndecodablePicturesAreSkipped)
{
    for (const auto& [className, data] :
         {std::pair{QStringLiteral("TIcon"), QByteArray("IConly")},
          std::pair{QStringLiteral("TBitmap"), QByteArray("not a bitmap")}}) {
        TQuestionList list;
        TQuestion q = makeQuestion(QStringLiteral("Q"),
                                   {{QStringLiteral("a"), -1}, {QStringLiteral("b"), 0}});
        q.Picture = TPicture{className, data};
        list.append(q);
        Foundation::InStream in(streamOf(list));
        TQuestionList read;
        EXPECT_TRUE(read.LoadFromStream(in));
        ASSERT_EQ(read.Count(), 1);
        EXPECT_FALSE(read.GetQuestion(0)->Picture);
        EXPECT_EQ(read.GetQuestion(0)->Answers.size(), 2);
    }
}

// kept is the number of questions the list holds after the stop; throws tells whether reading ends
// in Foundation::Error instead of a false return.
struct BadStream
{
    const char* name;
    QByteArray data;
    int kept;
    bool throws;
};

class BadStreams : public ::testing::TestWithParam<BadStream>
{
};

TEST_P(BadStreams, StopAtTheDamageKeepingEarlierQuestions)
{
    QuestionTestUtil::registerFakePictureClasses();
    Foundation::InStream in(GetParam().data);
    TQuestionList list;
    if (GetParam().throws)
        EXPECT_THROW(list.LoadFromStream(in), Foundation::Error);
    else
        EXPECT_FALSE(list.LoadFromStream(in));
    EXPECT_EQ(list.Count(), GetParam().kept);
}

// The start of a picture record with text "Q", up to the class name "TBitmap". Each case adds an
// end offset and an answer count of 2.
const QByteArray PictureHead = bytes(
    {0x01, 0, 0, 0, 'Q', 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0, 0, 0, 'T', 'B', 'i', 't', 'm', 'a', 'p'});

// Lengths and counts that overrun the data throw, and so do end offsets that fall before the
// picture data (54 or 0) or far past the stream. An empty text or a single answer instead makes
// LoadFromStream return false, and in OneAnswer the sound record after it is not read. By the
// record sizes 4 + 5 + 4, offsets 9 and 13 into TwoPlusTwo fall after the text and after the
// answer count.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadStreams,
    ::testing::Values(
        BadStream{"CutInTheAnswers", TwoPlusTwo + TwoPlusTwo.left(20), 1, true},
        BadStream{"HugeTextLength", TwoPlusTwo + bytes({0xF0, 0xFF, 0xFF, 0x7F, 'x'}), 1, true},
        BadStream{"HugeAnswerCount",
                  TwoPlusTwo + bytes({1, 0, 0, 0, 'Q', 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 'a',
                                      0xFF, 0xFF, 0xFF, 0xFF}),
                  1, true},
        // 31 + 24 = 55 is where the picture data would start; 54 lies before.
        BadStream{"PictureOffsetBackwards",
                  TwoPlusTwo + PictureHead + bytes({54, 0, 0, 0, 2, 0, 0, 0}), 1, true},
        BadStream{"PictureOffsetBackToTheStart",
                  TwoPlusTwo + PictureHead + bytes({0, 0, 0, 0, 2, 0, 0, 0}), 1, true},
        BadStream{"PictureOffsetPastTheEnd",
                  TwoPlusTwo + PictureHead + bytes({0xFF, 0xFF, 0xFF, 0x7F, 2, 0, 0, 0}), 1, true},
        BadStream{"EmptyText", TwoPlusTwo + bytes({0, 0, 0, 0}) + TwoPlusTwo.mid(9), 1, false},
        BadStream{"OneAnswer",
                  TwoPlusTwo + TwoPlusTwo.left(9) + bytes({1, 0, 0, 0}) + TwoPlusTwo.mid(13, 9) +
                      TwoPlusTwo,
                  1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty stream deflates to the fixed bytes checked here, and reading it completes with no
// questions.
TEST(QuestionFile, EmptyZlibStreamGivesNoQuestionsAndNoError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.qsz"));
    const QByteArray file = QuestionTestUtil::deflated({});
    EXPECT_EQ(file, bytes({0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
    TestUtil::writeAll(path, file);
    TQuestionList list;
    const QuestionFileRead read = readQuestionFile(path, list);
    EXPECT_TRUE(read.complete) << read.error.toStdString();
    EXPECT_EQ(list.Count(), 0);
}

// A stream of 32768 * 2 bytes: the third request yields nothing and ends the
// reading, and every question is read.
TEST(QuestionFile, UncompressedSizeOfAMultipleOf32768IsReadCompletely)
{
    TQuestionList list;
    Foundation::OutStream out;
    // Each record is 4 + 5 + 4 + 2 * 9 = 31 bytes; the last text pads the
    // stream to exactly 65536 bytes.
    int count = 0;
    // Worked: 2113 records fill 65503 bytes and leave 33 < 62, so the loop stops. The padding is
    // then 33 - 31 = 2, so the last text has 7 characters, the stream comes to 65536 bytes and
    // count is 2113.
    while (65536 - out.size() >= 2 * 31) {
        list.append(makeQuestion(QStringLiteral("2+2=?"),
                                 {{QStringLiteral("4"), -1}, {QStringLiteral("5"), 0}}));
        list.GetQuestion(count++)->SaveToStream(out);
    }
    const int padding = int(65536 - out.size()) - 31;
    TQuestion last = makeQuestion(QString(5 + padding, u'x'),
                                  {{QStringLiteral("4"), -1}, {QStringLiteral("5"), 0}});
    last.SaveToStream(out);
    ASSERT_EQ(out.size(), 65536);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("exact.qsz"));
    TestUtil::writeAll(path, QuestionTestUtil::deflated(out.data()));
    TQuestionList read;
    const QuestionFileRead result = readQuestionFile(path, read);
    EXPECT_TRUE(result.complete) << result.error.toStdString();
    EXPECT_EQ(read.Count(), count + 1);
    EXPECT_EQ(read.GetQuestion(count)->Text.size(), 5 + padding);
}

TEST(QuestionFile, TwoFilesAppendIntoOneList)
{
    QTemporaryDir dir;
    const auto write = [&dir](const char* name, std::initializer_list<const char*> texts) {
        TQuestionList list;
        for (const char* t : texts)
            list.append(makeQuestion(QString::fromUtf8(t),
                                     {{QStringLiteral("a"), -1}, {QStringLiteral("b"), 0}}));
        const QString path = dir.filePath(QString::fromLatin1(name));
        TestUtil::writeAll(path, QuestionTestUtil::deflated(streamOf(list)));
        return path;
    };
    const QString first = write("first.qsz", {"один", "два"});
    const QString second = write("second.qsz", {"три"});
    TQuestionList list;
    // Each call appends to the list it is given and reports in added only the questions that call
    // read.
    EXPECT_EQ(readQuestionFile(first, list).added, 2);
    EXPECT_EQ(readQuestionFile(second, list).added, 1);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetQuestion(0)->Text, TestUtil::u8("один"));
    EXPECT_EQ(list.GetQuestion(2)->Text, TestUtil::u8("три"));
    EXPECT_EQ(list.GetQuestion(3), nullptr);
}

TEST(QuestionFile, DamagedFilesStopCleanly)
{
    // KV2_TEST_DATA gives the test data path; at least eight damaged files are required, so an
    // empty folder cannot pass unnoticed.
    const QDir folder(QStringLiteral(KV2_TEST_DATA "/damaged-qsz"));
    const QStringList files = folder.entryList({QStringLiteral("*.qsz")}, QDir::Files);
    ASSERT_GE(files.size(), 8);
    for (const QString& name : files) {
        TQuestionList list;
        const QuestionFileRead read = readQuestionFile(folder.filePath(name), list);
        EXPECT_FALSE(read.complete) << name.toStdString();
        EXPECT_FALSE(read.error.isEmpty()) << name.toStdString();
        // Even when reading stops, added must equal the questions actually left in the list.
        EXPECT_EQ(read.added, list.Count());
    }
    TQuestionList list;
    EXPECT_FALSE(readQuestionFile(folder.filePath(QStringLiteral("missing.qsz")), list).opened);
}

// HEAD followed by MEBIBYTES MiB of zeros, deflated as it is made so the
// test holds little.
QByteArray deflatedWithZeros(const QByteArray& head, int mebibytes)
{
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    z_stream z{};
    // Level 1 is zlib's fastest compression, which keeps hundreds of mebibytes of input quick to
    // deflate.
    if (deflateInit(&z, 1) != Z_OK)
        return {};
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out(1 << 16, Qt::Uninitialized);
    // Pass -1 feeds HEAD, passes 0 to MEBIBYTES - 1 each feed one mebibyte of zeros, and the final
    // pass feeds nothing with Z_FINISH to close the stream.
    for (int i = -1; i <= mebibytes; ++i) {
        const QByteArray& in = i < 0 ? head : zeros;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = i < mebibytes ? uInt(in.size()) : 0;
        // deflate is called again while it fills the whole output buffer, because a full buffer
        // means more output may be waiting. A partly filled buffer means the input was taken in
        // or, with Z_FINISH, that the stream is done.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, i < mebibytes ? Z_NO_FLUSH : Z_FINISH);
            buffer.write(out.constData(), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return file;
}

// Bytes in memory read exactly as the file holding them: the same questions,
// the same stop and the same reason, for sound and damaged files alike.
TEST(QuestionFile, BytesReadAsTheFileHoldingThem)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("sound.qsz"));
    // Three copies of TwoPlusTwo make a sound file; the damaged files follow it in the list of
    // paths.
    TestUtil::writeAll(sound, QuestionTestUtil::deflated(TwoPlusTwo.repeated(3)));
    const QDir damaged(QStringLiteral(KV2_TEST_DATA "/damaged-qsz"));
    QStringList paths{sound};
    for (const QString& name : damaged.entryList({QStringLiteral("*.qsz")}, QDir::Files))
        paths << damaged.filePath(name);
    for (const QString& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TQuestionList fromFile;
        TQuestionList fromBytes;
        const QuestionFileRead a = readQuestionFile(path, fromFile);
        // The same bytes go to readQuestionBytes, which must report opened, and both lists must
        // serialize to the same stream.
        const QuestionFileRead b = readQuestionBytes(file.readAll(), fromBytes);
        EXPECT_EQ(b.added, a.added) << path.toStdString();
        EXPECT_EQ(b.complete, a.complete) << path.toStdString();
        EXPECT_EQ(b.error, a.error) << path.toStdString();
        EXPECT_TRUE(b.opened);
        EXPECT_EQ(streamOf(fromBytes), streamOf(fromFile)) << path.toStdString();
    }
    TQuestionList list;
    EXPECT_EQ(readQuestionBytes(QuestionTestUtil::deflated(TwoPlusTwo.repeated(3)), list).added, 3);
}

TEST(QuestionFile, InflatingStopsPast512MiB)
{
    // 513 MiB of zeros inflate past the limit; the result carries an error and at most
    // MaxInflatedSize bytes, so inflation stops instead of keeping everything.
    QByteArray file = deflatedWithZeros({}, 513);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    const InflatedQuestions inflatedData = inflateQuestionFile(buffer);
    EXPECT_FALSE(inflatedData.error.isEmpty());
    EXPECT_LE(inflatedData.data.size(), MaxInflatedSize);
}

TEST(QuestionFile, RunningOutOfMemoryStopsReadingLikeDamage)
{
#ifdef KV2_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer ends the process instead of failing an allocation";
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.qsz"));
    TestUtil::writeAll(path, deflatedWithZeros(TwoPlusTwo, 256));
    // The child gets 64 MiB of address space more than it uses: the 256 MiB
    // of inflated data cannot fit.
    QFile statm(QStringLiteral("/proc/self/statm"));
    ASSERT_TRUE(statm.open(QIODevice::ReadOnly));
    // The first field of /proc/self/statm is the total program size in pages; multiplied by the
    // page size, it gives the bytes of address space in use.
    const rlim_t used =
        rlim_t(statm.readAll().split(' ').front().toULongLong()) * rlim_t(::sysconf(_SC_PAGESIZE));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Soft and hard limits are equal, so the child cannot raise its address space limit again.
        const rlimit limit{used + (rlim_t(64) << 20), used + (rlim_t(64) << 20)};
        ::setrlimit(RLIMIT_AS, &limit);
        // The child never returns into the test framework.
        try {
            TQuestionList list;
            const QuestionFileRead read = readQuestionFile(path, list);
            // Success is a stop with the error text "Out of memory" after the one TwoPlusTwo
            // question at the head of the file was read and kept.
            const bool stopped = !read.complete && read.error == QStringLiteral("Out of memory") &&
                                 read.added == 1 && list.Count() == 1;
            ::_exit(stopped ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that ends by a signal fails here; exit status 1 means a wrong result and 2 means an
    // exception.
    ASSERT_TRUE(WIFEXITED(status)) << "the reader crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 2 ? "the reader threw" : "");
}

TEST(QuestionFile, EveryLevelInflatesToTheSameStream)
{
    const QByteArray stream = TwoPlusTwo.repeated(50);
    // Each level, None included, must inflate back to the same 50 * 31 = 1550 bytes.
    for (auto level : {CompressionLevel::None, CompressionLevel::Fastest, CompressionLevel::Default,
                       CompressionLevel::Max})
        EXPECT_EQ(QuestionTestUtil::inflated(QuestionTestUtil::deflated(stream, level)), stream);
    // With no compression, the output carries zlib framing on top of the stored input, so it is
    // larger than the stream.
    EXPECT_GT(QuestionTestUtil::deflated(stream, CompressionLevel::None).size(), stream.size());
}

} // namespace
