// Feeds arbitrary bytes to the compressed question file reader, both as a
// compiled question stream and as a compressed file: reading must stop
// cleanly at any damage, without a crash, a hang or unbounded memory, and
// keep only valid questions. Everything stays in memory.
#include <foundation/ByteStream.h>
#include <foundation/Error.h>
#include <questions/PictureClasses.h>
#include <questions/QuestionFile.h>
#include <questions/QuestionList.h>

#include <cstdint>
#include <cstdlib>

namespace {

void expectValid(const Questions::TQuestionList& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (!list.GetQuestion(i)->IsValid())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const bool registered = [] {
        // The bank's own reading is under test, not the image decoders.
        Questions::PictureClasses::add(QStringLiteral("TBitmap"),
                                       [](const QByteArray& d) { return d.startsWith("BM"); });
        return true;
    }();
    (void)registered;
    // No copy: the bytes outlive every reader below.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    Questions::TQuestionList direct;
    try {
        Foundation::InStream stream(bytes);
        direct.LoadFromStream(stream);
    } catch (const Foundation::Error&) {
    }
    expectValid(direct);

    Questions::TQuestionList list;
    const Questions::QuestionFileRead read = Questions::readQuestionBytes(bytes, list);
    if (!read.opened || read.added != list.Count() || read.complete != read.error.isEmpty())
        std::abort();
    expectValid(list);
    return 0;
}
