#include "Question.h"

#include "PictureClasses.h"
#include "Shuffle.h"
#include "SourceText.h"

#include <foundation/ByteStream.h>
#include <foundation/Codec.h>
#include <foundation/Error.h>
#include <foundation/Identity.h>
#include <foundation/Language.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <string>
#include <string_view>

namespace Questions {
namespace {

using Foundation::Codec::fromCp1251;

// The largest picture file a test source may name: far beyond any picture
// a teacher puts into a question, and small enough for the 32-bit offsets.
constexpr qint64 MaxPictureFile = 256 * 1024 * 1024;

// Text cleaning: CR is dropped, LF becomes one space, every other byte below
// 32 is dropped, everything else passes.
void appendCleaned(std::string& text, char c)
{
    if (c == '\n')
        text.push_back(' ');
    else if (uchar(c) >= 32)
        text.push_back(c);
}

// Leading and trailing blanks and control characters removed.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && uchar(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && uchar(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

QString decoded(std::string_view text)
{
    return fromCp1251(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
}

bool isMarker(char c, const char* markers)
{
    for (const char* m = markers; *m; ++m) {
        if (c == *m)
            return true;
    }
    return false;
}

void addMessage(QString& errors, Foundation::Msg id, int lineNo)
{
    errors += QStringLiteral("\r\n") +
              Foundation::questionBankLanguage().format(id, {static_cast<long long>(lineNo)});
}

// The path of a file a test source names: written on Windows its folders
// may be separated by "\\", relative names count from the working
// directory, and every name along the path is found without regard to
// letter case.
QString resolveSourcePath(const QString& name)
{
    const QString path = QDir::current().absoluteFilePath(QString(name).replace(u'\\', u'/'));
    const QStringList parts = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    QString resolved = QStringLiteral("/");
    for (const QString& part : parts)
        resolved = Foundation::Identity::findFileNoCase(resolved, part);
    return resolved;
}

std::optional<TPicture> loadSourcePicture(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QString className = PictureClasses::classForFileName(name);
    if (className.isEmpty())
        return std::nullopt;
    QFile file(resolveSourcePath(name));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxPictureFile)
        return std::nullopt;
    QByteArray data = file.readAll();
    if (!PictureClasses::loadable(className, data))
        return std::nullopt;
    return TPicture{className, std::move(data)};
}

} // namespace

void TQuestion::LoadFromText(TSourceText& source, int& lineNo)
{
    using Foundation::Msg;
    Errors.clear();
    Text.clear();
    Answers.clear();
    Picture.reset();
    int rightAnswers = 0;
    source.startQuestion();
    const auto C = [&source] { return source.current(); };

    // The head: "?" at a line start; the rest of its line is ignored.
    do
        source.next(lineNo);
    while (!(C() == 0 || (C() == '?' && source.atLineStart())));
    if (C() == 0)
        return;
    // Everything up to the head line's CR LF is ignored, a NUL byte too:
    // only the end of the data ends the head line early.
    do
        source.next(lineNo);
    while (!(source.atEnd() || (C() == '\n' && source.previous() == '\r')));
    source.next(lineNo);

    // The text: the character before the current one is appended, so the
    // first character of the line after the head is text even if a marker.
    std::string text;
    do {
        source.next(lineNo);
        appendCleaned(text, source.previous());
    } while (!(C() == 0 || (isMarker(C(), "+-?@") && source.atLineStart())));
    Text = decoded(text);
    if (trimmed(text).empty())
        addMessage(Errors, Msg::rsWrongQstText, lineNo - 1);
    if (C() == 0 || C() == '?') {
        addMessage(Errors, Msg::rsAnsNotFound, lineNo);
        if (C() == '?')
            source.stepBack();
        return;
    }

    if (C() == '@') {
        std::string name;
        for (source.next(lineNo); C() != '\r' && C() != 0; source.next(lineNo))
            appendCleaned(name, C());
        Picture = loadSourcePicture(decoded(trimmed(name)));
        source.next(lineNo);
        do
            source.next(lineNo);
        while (!(C() == 0 || (isMarker(C(), "+-") && source.atLineStart())));
    }

    do {
        const bool right = C() == '+';
        if (right)
            ++rightAnswers;
        std::string answer;
        for (source.next(lineNo); !(C() == 0 || (isMarker(C(), "+-?") && source.atLineStart()));
             source.next(lineNo)) {
            appendCleaned(answer, C());
        }
        const std::string_view variant = trimmed(answer);
        if (variant.empty())
            addMessage(Errors, Msg::rsWrongAnsText, lineNo - 1);
        Answers.append({decoded(variant), right ? -1 : 0});
    } while (!(C() == 0 || C() == '?'));
    if (C() == '?')
        source.stepBack();
    if (rightAnswers == 0)
        addMessage(Errors, Msg::rsRightAnsNotFound, lineNo);
}

void TQuestion::LoadFromStream(Foundation::InStream& stream)
{
    Text = stream.readString();
    Picture.reset();
    std::int32_t value = stream.readInt32();
    if (value == -1) {
        const QString className = stream.readString();
        const std::int32_t end = stream.readInt32();
        const qsizetype start = stream.position();
        // An end offset before the picture data would send the reader back
        // over records it has read, possibly for ever.
        if (end < start || end > stream.data().size())
            throw Foundation::Error(
                QStringLiteral("Picture end offset %1 outside the data (%2 to %3)")
                    .arg(end)
                    .arg(start)
                    .arg(stream.data().size()));
        const QByteArray data = stream.data().mid(start, end - start);
        if (PictureClasses::readable(className, data))
            Picture = TPicture{className, data};
        stream.seek(end);
        value = stream.readInt32();
    }
    // Each answer takes at least its text length and its flag.
    if (value > stream.remaining() / 8)
        throw Foundation::Error(QStringLiteral("%1 answers at offset %2, but only %3 bytes left")
                                    .arg(value)
                                    .arg(stream.position())
                                    .arg(stream.remaining()));
    Answers.clear();
    // Every variant takes at least its two 4-byte fields, so the data left
    // bounds the count worth reserving.
    Answers.reserve(qMin(qsizetype(qMax(value, 0)), stream.remaining() / 8));
    for (std::int32_t i = 0; i < value; ++i) {
        TAnswer answer;
        answer.Text = stream.readString();
        answer.Flag = stream.readInt32();
        Answers.append(std::move(answer));
    }
}

void TQuestion::SaveToStream(Foundation::OutStream& stream) const
{
    stream.writeString(Text);
    if (Picture) {
        stream.writeInt32(-1);
        stream.writeString(Picture->ClassName);
        const qint64 end = qint64(stream.size()) + 4 + Picture->Data.size();
        if (end > std::numeric_limits<std::int32_t>::max())
            throw Foundation::Error(
                QStringLiteral("The compiled questions outgrow 2 GiB at a picture"));
        stream.writeInt32(std::int32_t(end));
        stream.writeBytes(Picture->Data);
    }
    stream.writeInt32(std::int32_t(Answers.size()));
    for (const TAnswer& answer : Answers) {
        stream.writeString(answer.Text);
        stream.writeInt32(answer.Flag);
    }
}

void TQuestion::ShuffleAnswers(Foundation::Random& random)
{
    cyclicShuffle(Answers, random);
}

} // namespace Questions
