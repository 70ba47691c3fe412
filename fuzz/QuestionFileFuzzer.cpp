// Feeds arbitrary bytes to the compressed question file reader, both as a
// compiled question stream and as a compressed file: reading must stop
// cleanly at any damage, without a crash, a hang or unbounded memory.
#include <foundation/ByteStream.h>
#include <foundation/Error.h>
#include <questions/PictureClasses.h>
#include <questions/QuestionFile.h>
#include <questions/QuestionList.h>

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const bool registered = [] {
        // The bank's own reading is under test, not the image decoders.
        Questions::PictureClasses::add(QStringLiteral("TBitmap"),
                                       [](const QByteArray& d) { return d.startsWith("BM"); });
        return true;
    }();
    (void)registered;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    Questions::TQuestionList direct;
    try {
        Foundation::InStream stream(bytes);
        direct.LoadFromStream(stream);
    } catch (const Foundation::Error&) {
    }
    for (int i = 0; i < direct.Count(); ++i) {
        if (!direct.GetQuestion(i)->IsValid())
            std::abort();
    }

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const Questions::InflatedQuestions inflated = Questions::inflateQuestionFile(buffer);
    if (inflated.data.size() > Questions::MaxInflatedSize)
        std::abort();
    Questions::TQuestionList list;
    try {
        Foundation::InStream stream(inflated.data);
        list.LoadFromStream(stream);
    } catch (const Foundation::Error&) {
    }
    return 0;
}
