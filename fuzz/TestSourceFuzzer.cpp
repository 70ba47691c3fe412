// Feeds arbitrary bytes to the test source reader: every question that is
// kept is valid, every question's messages start with a line break, the line
// counter ends on the source's last line, and writing the kept questions and
// reading them back gives the same questions.
#include <foundation/ByteStream.h>
#include <questions/QuestionList.h>
#include <questions/SourceText.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // Picture names resolve against an empty working folder.
    static QTemporaryDir dir;
    static const bool entered = QDir::setCurrent(dir.path());
    (void)entered;

    Questions::TSourceText source(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const int lines = int(source.bytes().count('\r')) + 1;
    Questions::TQuestionList list;
    list.OnError = [](const Questions::TQuestion& q) {
        if (!q.Errors.startsWith(QStringLiteral("\r\n")))
            std::abort();
    };
    list.LoadFromText(source);
    if (list.LineNo != lines)
        std::abort();

    Foundation::OutStream out;
    list.SaveToStream(out);
    Foundation::InStream in(out.data());
    Questions::TQuestionList back;
    if (!back.LoadFromStream(in) || back.Count() != list.Count())
        std::abort();
    for (int i = 0; i < list.Count(); ++i) {
        const auto* a = list.GetQuestion(i);
        const auto* b = back.GetQuestion(i);
        if (!a->IsValid() || a->Text != b->Text || a->Answers.size() != b->Answers.size())
            std::abort();
    }
    return 0;
}
